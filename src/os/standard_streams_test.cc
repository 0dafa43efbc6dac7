/*
 * Checks the standard descriptors by really closing or repointing those of the test process
 * itself. Since the test framework reports through the same descriptors, each such test first
 * saves duplicates, records what it sees in plain variables, puts the descriptors back and only
 * then asserts. Scratch files live in a folder made and removed around each test of the fixture.
 */
#include "os/standard_streams.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "os/files.h"
#include "testing/scratch_dir.h"

namespace tolvane {
namespace {

#if defined(_WIN32)
int dup_fd(int fd) { return ::_dup(fd); }
int dup2_fd(int from, int to) { return ::_dup2(from, to); }
int close_fd(int fd) { return ::_close(fd); }
#else
int dup_fd(int fd) { return ::dup(fd); }
int dup2_fd(int from, int to) { return ::dup2(from, to); }
int close_fd(int fd) { return ::close(fd); }
#endif

class StandardDescriptorsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::make_scratch_dir("tolvane_streams_"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return dir_ + "/" + name; }

  // Whether standard output counts as the log while it is pointed at the
  // file `output`.  Nothing may be printed meanwhile: it would land there.
  bool is_log_with_standard_output_on(const FileSource& log, const char* output) {
    std::unique_ptr<FdSink> out = open_append(path(output).c_str());
    if (!out) return false;
    // The duplicate keeps the original output open, because dup2 closes whatever descriptor 1 held
    // before.
    const int saved = dup_fd(1);
    dup2_fd(out->fd(), 1);
    const bool same = is_standard_output(log);
    dup2_fd(saved, 1);
    close_fd(saved);
    return same;
  }

  std::string dir_;
};

TEST_F(StandardDescriptorsTest, StandardOutputIsTheLogUnderAnyName) {
  std::ofstream(path("day1.log"), std::ios::binary) << "log\r\n";
  std::ofstream(path("other.log"), std::ios::binary) << "log\r\n";
  std::filesystem::create_hard_link(path("day1.log"), path("link.log"));
  std::unique_ptr<FileSource> log = open_log(path("day1.log").c_str());
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(is_log_with_standard_output_on(*log, "day1.log"));
  EXPECT_TRUE(is_log_with_standard_output_on(*log, "link.log"));
  EXPECT_FALSE(is_log_with_standard_output_on(*log, "other.log"));
  EXPECT_FALSE(is_standard_output(*log));  // the test's own standard output
}

#if !defined(_WIN32)
TEST_F(StandardDescriptorsTest, ClosedDescriptorsGetTheNullDeviceReadOnly) {
  struct stat null_device;
  ASSERT_EQ(::stat("/dev/null", &null_device), 0);
  int saved[3];
  // All three copies are taken before the first close; a dup after it would land on the number
  // just freed and be lost.
  for (int fd = 0; fd < 3; ++fd) saved[fd] = ::dup(fd);
  for (int fd = 0; fd < 3; ++fd) ::close(fd);
  guard_standard_descriptors();
  // What became of them, looked at before anything can be printed again.
  bool read_only[3];
  bool on_null[3];
  for (int fd = 0; fd < 3; ++fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    struct stat info;
    read_only[fd] = flags != -1 && (flags & O_ACCMODE) == O_RDONLY;
    // The device number tells the null device from another character device such as a terminal.
    on_null[fd] = ::fstat(fd, &info) == 0 && info.st_rdev == null_device.st_rdev &&
                  S_ISCHR(info.st_mode);
  }
  // A null device open for writing would accept the byte and return 1, so -1 shows that output is
  // not silently swallowed.
  const bool refused = ::write(1, "x", 1) == -1;
  // open takes the lowest free number: with 0 to 2 filled it gets 3 or more, while without the
  // guard it would get 0.
  const int next = ::open(path("new.txt").c_str(), O_WRONLY | O_CREAT, 0666);
  // Restored before the first expectation, whose failure message needs a working output. dup2 also
  // leaves the close-on-exec mark off, so the descriptors no longer count as closed at the start.
  for (int fd = 0; fd < 3; ++fd) {
    ::dup2(saved[fd], fd);
    ::close(saved[fd]);
  }
  for (int fd = 0; fd < 3; ++fd) {
    SCOPED_TRACE(fd);
    EXPECT_TRUE(read_only[fd]);
    EXPECT_TRUE(on_null[fd]);
  }
  EXPECT_TRUE(refused);
  EXPECT_GE(next, 3);  // a file opened afterwards is none of them
  ::close(next);

  // Open descriptors are left as they are.
  const int flags = ::fcntl(1, F_GETFL);
  guard_standard_descriptors();
  EXPECT_EQ(::fcntl(1, F_GETFL), flags);
}
#endif

TEST(StandardStreamsTest, PreparedForBinaryOutput) {
#if defined(_WIN32)
  prepare_standard_streams();
  for (FILE* stream : {stdout, stderr}) {
    // _setmode returns the mode it replaces, so switching to text is how the current mode is read;
    // it is put back afterwards.
    const int mode = ::_setmode(_fileno(stream), _O_TEXT);
    EXPECT_EQ(mode, _O_BINARY);
    ::_setmode(_fileno(stream), mode);
  }
#else
  GTEST_SKIP() << "POSIX streams have no text mode";
#endif
}

TEST(StandardOutputTest, IsDescriptorOne) {
  EXPECT_EQ(standard_output_fd(), 1);
}

}  // namespace
}  // namespace tolvane

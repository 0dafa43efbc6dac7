#include "os/files.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>
#undef far  // a relic of 16-bit pointers; a variable's name here
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/line_reader.h"
#include "os/os_handle.h"
#include "io/text_writer.h"
#include "testing/scratch_dir.h"

namespace tolvane {
namespace {

// A fresh directory per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::make_scratch_dir("tolvane_files_"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  void write_file(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  std::string file_bytes(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir_;
};

std::string read_piece(LineReader& reader) {
  const std::string_view piece = reader.read_view(82);
  return std::string(piece);
}

TEST_F(FilesTest, OpenLogReadsAndSeeksAFile) {
  write_file("log.txt", "one\r\ntwo\r\n\x1A");
  auto log = open_log(path("log.txt").c_str());
  ASSERT_NE(log, nullptr);
  // A buffer smaller than a line, so that the seek back reaches the file.
  LineReader reader(*log, 4);
  EXPECT_EQ(read_piece(reader), "one\n");
  EXPECT_EQ(read_piece(reader), "two\n");
  EXPECT_EQ(read_piece(reader), "");
  ASSERT_TRUE(reader.seek(0));
  EXPECT_EQ(read_piece(reader), "one\n");
  EXPECT_FALSE(reader.io_error());
}

TEST_F(FilesTest, OpenLogRefusesMissingFileAndDirectory) {
  EXPECT_EQ(open_log(path("missing").c_str()), nullptr);
  EXPECT_EQ(open_log(dir_.string().c_str()), nullptr);
}

TEST_F(FilesTest, PositionsBeyondFourGibibytesStayExact) {
  // A sparse file: only the line at the far end takes space.
  const Position far = (Position{5} << 30) + 7;
#if defined(_WIN32)
  {
    const HANDLE file = ::CreateFileA(path("big").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    if (!::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned,
                           nullptr)) {
      ::CloseHandle(file);
      GTEST_SKIP() << "the file system has no sparse files; 5 GiB would be written";
    }
    LARGE_INTEGER at;
    at.QuadPart = far;
    DWORD written = 0;
    const bool ok = ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    ::WriteFile(file, "far\r\nend\r\n", 10, &written, nullptr);
    ::CloseHandle(file);
    ASSERT_TRUE(ok);
    ASSERT_EQ(written, 10u);
  }
#else
  {
    const int fd = ::open(path("big").c_str(), O_WRONLY | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "far\r\nend\r\n", 10, far), 10);
    ::close(fd);
  }
#endif
  auto log = open_log(path("big").c_str());
  ASSERT_NE(log, nullptr);
  LineReader reader(*log, 16);
  ASSERT_TRUE(reader.seek(far));
  EXPECT_EQ(read_piece(reader), "far\n");
  EXPECT_EQ(reader.tell(), far + 5);
  EXPECT_EQ(read_piece(reader), "end\n");
  ASSERT_TRUE(reader.seek(far + 5));
  EXPECT_EQ(read_piece(reader), "end\n");
  EXPECT_FALSE(reader.io_error());
}

TEST_F(FilesTest, OpenAppendCreatesOrKeepsExistingContent) {
  write_file("old.j&p", "kept\r\n");
  for (const char* name : {"old.j&p", "new.j&p"}) {
    auto out = open_append(path(name).c_str());
    ASSERT_NE(out, nullptr);
    TextWriter writer(*out);
    EXPECT_TRUE(writer.write("added\n"));
    EXPECT_TRUE(writer.end_record());
    EXPECT_TRUE(writer.flush());
  }
  EXPECT_EQ(file_bytes("old.j&p"), "kept\r\nadded\r\n");
  EXPECT_EQ(file_bytes("new.j&p"), "added\r\n");
}

TEST_F(FilesTest, OpenAppendFailsOnDirectoryOrMissingFolder) {
  EXPECT_EQ(open_append(dir_.string().c_str()), nullptr);
  EXPECT_EQ(open_append(path("no/such/dir").c_str()), nullptr);
}

TEST_F(FilesTest, EveryWriteLandsAtTheEnd) {
  // Someone else writing to the file meanwhile must not be overwritten.
  auto out = open_append(path("shared").c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->write("a", 1));
  write_file("shared", "xyz");  // truncates and rewrites behind our back
  EXPECT_TRUE(out->write("b", 1));
  EXPECT_EQ(file_bytes("shared"), "xyzb");
}

TEST_F(FilesTest, NamesExistingFileOnlyForFiles) {
  write_file("log.txt", "");
  EXPECT_TRUE(names_existing_file(path("log.txt").c_str()));
  EXPECT_FALSE(names_existing_file(path("missing").c_str()));
  EXPECT_FALSE(names_existing_file(dir_.string().c_str()));
}

#if defined(_WIN32)
// Whether a Win32 handle is still open.
bool handle_open(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}
#endif

TEST(FdSinkTest, ReportsFailedWriteAndClosesOnlyOwnedDescriptor) {
  EXPECT_FALSE(FdSink(-1).write("x", 1));

  int fds[2];
#if defined(_WIN32)
  ASSERT_EQ(::_pipe(fds, 64, _O_BINARY), 0);
  const HANDLE handle = handle_of(fds[1]);
  { FdSink borrowed(fds[1]); EXPECT_TRUE(borrowed.write("ab", 2)); }
  EXPECT_TRUE(handle_open(handle));  // still open
  { FdSink owned(fds[1], /*owned=*/true); EXPECT_TRUE(owned.write("c", 1)); }
  EXPECT_FALSE(handle_open(handle));  // closed with the sink
  char bytes[4];
  EXPECT_EQ(::_read(fds[0], bytes, sizeof bytes), 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  ::_close(fds[0]);
#else
  ASSERT_EQ(::pipe(fds), 0);
  { FdSink borrowed(fds[1]); EXPECT_TRUE(borrowed.write("ab", 2)); }
  EXPECT_NE(::fcntl(fds[1], F_GETFD), -1);  // still open
  { FdSink owned(fds[1], /*owned=*/true); EXPECT_TRUE(owned.write("c", 1)); }
  EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1);  // closed with the sink
  char bytes[4];
  EXPECT_EQ(::read(fds[0], bytes, sizeof bytes), 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  ::close(fds[0]);
#endif
}

// The log reaches the line reader as raw bytes, and the output file gets
// exactly the bytes written: no text mode of the system or its C runtime
// may turn CR LF into LF, stop at 0x1A or add a CR in front of a LF.
TEST_F(FilesTest, BytesPassUntranslatedBothWays) {
  const std::string bytes("a\r\nb\rc\n\x1A" "d\r\n\n", 12);
  write_file("log.txt", bytes);
  auto log = open_log(path("log.txt").c_str());
  ASSERT_NE(log, nullptr);
  char buffer[64];
  ASSERT_EQ(log->read(buffer, sizeof buffer), 12);
  EXPECT_EQ(std::string(buffer, 12), bytes);
  EXPECT_EQ(log->read(buffer, sizeof buffer), 0);
  ASSERT_TRUE(log->seek(3));
  ASSERT_EQ(log->read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "b\rc\n");

  auto out = open_append(path("out.txt").c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->write(bytes.data(), bytes.size()));
  out.reset();
  EXPECT_EQ(file_bytes("out.txt"), bytes);
}

// A descriptor that cannot be written to makes the write fail, and the
// sink says so instead of losing the bytes silently.
TEST_F(FilesTest, RefusedWriteIsReported) {
  write_file("read-only.txt", "kept");
#if defined(_WIN32)
  const int fd = ::_open(path("read-only.txt").c_str(), _O_RDONLY | _O_BINARY);
#else
  const int fd = ::open(path("read-only.txt").c_str(), O_RDONLY);
#endif
  ASSERT_GE(fd, 0);
  {
    FdSink sink(fd, /*owned=*/true);
    EXPECT_FALSE(sink.write("lost\r\n", 6));
    TextWriter writer(sink);
    EXPECT_TRUE(writer.write("lost\n"));  // collected, not written yet
    EXPECT_TRUE(writer.end_record());
    EXPECT_FALSE(writer.flush());
  }
  EXPECT_EQ(file_bytes("read-only.txt"), "kept");
}

// The output file is compared with the log by what it is on disk, not by
// its name.
TEST_F(FilesTest, SameFileHoweverItIsNamed) {
  write_file("log.txt", "log\r\n");
  write_file("other.txt", "log\r\n");  // the same bytes, another file
  std::filesystem::create_directory(dir_ / "sub");
  std::filesystem::create_hard_link(path("log.txt"), path("link.txt"));
  auto log = open_log(path("log.txt").c_str());
  ASSERT_NE(log, nullptr);

  const std::string dir = dir_.string();
  std::vector<std::string> same = {path("log.txt"), dir + "/./log.txt",
                                   dir + "/sub/../log.txt", path("link.txt")};
#if defined(_WIN32)
  // Backslashes, forward slashes and any case name one file on Windows.
  std::string backslashed = path("log.txt");
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  same.push_back(backslashed);
  same.push_back(dir + "\\LOG.TXT");
#endif
  for (const std::string& name : same) {
    SCOPED_TRACE(name);
    auto out = open_append(name.c_str());
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(is_same_file(*log, *out));
  }
  for (const char* name : {"other.txt", "new.txt"}) {
    SCOPED_TRACE(name);
    auto out = open_append(path(name).c_str());
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(is_same_file(*log, *out));
  }
  EXPECT_EQ(file_bytes("log.txt"), "log\r\n");
}

TEST_F(FilesTest, SameFileThroughASymbolicLink) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links on Windows need a privilege that tests do not have";
#else
  write_file("log.txt", "log\r\n");
  std::filesystem::create_symlink(path("log.txt"), path("sym.txt"));
  auto log = open_log(path("log.txt").c_str());
  ASSERT_NE(log, nullptr);
  auto out = open_append(path("sym.txt").c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(is_same_file(*log, *out));
#endif
}

TEST(StandardStreamsTest, PreparedForBinaryOutput) {
#if defined(_WIN32)
  prepare_standard_streams();
  for (FILE* stream : {stdout, stderr}) {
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

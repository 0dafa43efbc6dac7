#include "os/files.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "os/os_handle.h"
#include "testing/scratch_dir.h"

namespace tolvane {
namespace {

using FilesTest = testing::ScratchFilesTest;

TEST_F(FilesTest, OpenLogRefusesMissingFileAndDirectory) {
  EXPECT_EQ(open_log(path("missing").c_str()), nullptr);
  EXPECT_EQ(open_log(dir_.string().c_str()), nullptr);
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

TEST_F(FilesTest, NamesExistingFileOnlyForFilesAndDirectoryOnlyForDirectories) {
  write_file("log.txt", "");
  EXPECT_TRUE(names_existing_file(path("log.txt").c_str()));
  EXPECT_FALSE(names_existing_file(path("missing").c_str()));
  EXPECT_FALSE(names_existing_file(dir_.string().c_str()));
  EXPECT_TRUE(names_directory(dir_.string().c_str()));
  EXPECT_FALSE(names_directory(path("log.txt").c_str()));
  EXPECT_FALSE(names_directory(path("missing").c_str()));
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

}  // namespace
}  // namespace tolvane

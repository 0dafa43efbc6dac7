// The line reader and the text writer on files that the system opened:
// seeks back on disk, positions beyond 4 GiB, appends and refused writes.
#include "io/line_reader.h"
#include "io/text_writer.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>
#undef far  // a relic of 16-bit pointers; a variable's name here
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <string>

#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "os/files.h"
#include "testing/scratch_dir.h"

namespace tolvane {
namespace {

using FilesTest = testing::ScratchFilesTest;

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

}  // namespace
}  // namespace tolvane

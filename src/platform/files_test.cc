/*
 * Runs the file functions on real files, because append mode, large offsets and directory checks
 * depend on the system's own calls. The fixture gives each test a directory and moves raw bytes in
 * and out, so CR LF is compared exactly. Logs are read through LineReader, while output goes
 * through TextWriter or straight to the sink. The descriptor tests at the end need no directory.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/line_reader.h"
#include "platform/text_writer.h"

namespace tolvane {
namespace {

// A fresh directory per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the name must be a writable string and dir_ is
    // set only afterwards.
    std::string name = ::testing::TempDir() + "tolvane_files_XXXXXX";
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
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
  char line[82];
  const std::size_t count = reader.read_line(line, sizeof line);
  return std::string(line, count);
}

TEST_F(FilesTest, OpenLogReadsAndSeeksAFile) {
  // The closing 0x1A ends the log, so the third read gives an empty piece.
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
  EXPECT_EQ(open_log(dir_.c_str()), nullptr);
}

TEST_F(FilesTest, PositionsBeyondFourGibibytesStayExact) {
  // A sparse file: only the line at the far end takes space.
  const Position far = (Position{5} << 30) + 7;
  {
    const int fd = ::open(path("big").c_str(), O_WRONLY | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "far\r\nend\r\n", 10, far), 10);
    ::close(fd);
  }
  auto log = open_log(path("big").c_str());
  ASSERT_NE(log, nullptr);
  LineReader reader(*log, 16);
  ASSERT_TRUE(reader.seek(far));
  EXPECT_EQ(read_piece(reader), "far\n");
  // The piece has four bytes, but its CR LF counts as two in the file, hence 5.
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
  }
  EXPECT_EQ(file_bytes("old.j&p"), "kept\r\nadded\r\n");
  EXPECT_EQ(file_bytes("new.j&p"), "added\r\n");
}

TEST_F(FilesTest, OpenAppendFailsOnDirectoryOrMissingFolder) {
  // Opening a directory for writing fails in open itself, unlike in open_log. In the second case
  // O_CREAT makes the file but not its parent folders.
  EXPECT_EQ(open_append(dir_.c_str()), nullptr);
  EXPECT_EQ(open_append(path("no/such/dir").c_str()), nullptr);
}

TEST_F(FilesTest, EveryWriteLandsAtTheEnd) {
  // Someone else writing to the file meanwhile must not be overwritten.
  auto out = open_append(path("shared").c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->write("a", 1));
  write_file("shared", "xyz");  // truncates and rewrites behind our back
  // The descriptor stood at offset 1 after "a"; without O_APPEND this byte would replace the "y"
  // and leave "xbz".
  EXPECT_TRUE(out->write("b", 1));
  EXPECT_EQ(file_bytes("shared"), "xyzb");
}

TEST_F(FilesTest, NamesExistingFileOnlyForFiles) {
  write_file("log.txt", "");
  EXPECT_TRUE(names_existing_file(path("log.txt").c_str()));
  EXPECT_FALSE(names_existing_file(path("missing").c_str()));
  EXPECT_FALSE(names_existing_file(dir_.c_str()));
}

TEST(FdSinkTest, ReportsFailedWriteAndClosesOnlyOwnedDescriptor) {
  EXPECT_FALSE(FdSink(-1).write("x", 1));

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  { FdSink borrowed(fds[1]); EXPECT_TRUE(borrowed.write("ab", 2)); }
  // F_GETFD fails on a closed descriptor, which makes it a probe for whether the sink closed it.
  EXPECT_NE(::fcntl(fds[1], F_GETFD), -1);  // still open
  { FdSink owned(fds[1], /*owned=*/true); EXPECT_TRUE(owned.write("c", 1)); }
  EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1);  // closed with the sink
  char bytes[4];
  // Room for four bytes, so that a stray extra one would change the count.
  EXPECT_EQ(::read(fds[0], bytes, sizeof bytes), 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  ::close(fds[0]);
}

TEST(StandardOutputTest, IsDescriptorOne) {
  EXPECT_EQ(standard_output_fd(), 1);
}

}  // namespace
}  // namespace tolvane

#include "io/spooled_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "io/line_reader.h"
#include "os/temp_file.h"
#include "testing/pipe_source.h"
#include "testing/scratch_dir.h"
#include "io/memory_source.h"

namespace tolvane {
namespace {

using ::tolvane::testing::PipeSource;

class SpooledSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::make_scratch_dir("tolvane_spool_"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A folder in which no file can be made.
  std::string no_folder() const { return dir_ + "/missing"; }

  std::string dir_;
};

std::string read_all(ByteSource& source, std::size_t size) {
  std::string bytes;
  std::vector<char> buffer(size);
  for (;;) {
    const std::ptrdiff_t got = source.read(buffer.data(), size);
    EXPECT_GE(got, 0);
    if (got <= 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

// A random log of short and long lines, some of them longer than any
// bound used here.
std::string random_log(std::mt19937& random, std::size_t size) {
  std::string log;
  while (log.size() < size) {
    const std::size_t length = random() % 16 == 0 ? random() % 3000 : random() % 90;
    log.append(length, static_cast<char>('a' + random() % 26));
    log += "\r\n";
  }
  return log;
}

// Reads a log through a LineReader twice over, over the bytes in memory
// and through a pipe and a spool, with the same reads and seeks: seeks go
// back to positions read before, never before the last release, the way
// the scan goes back to a message's first line.  Every piece must be the
// same, with memory bounds from one byte to more than the log and reads
// of any size.
TEST_F(SpooledSourceTest, ReplaysAsTheFileWould) {
  std::mt19937 random(19940514);
  const std::size_t bounds[] = {1, 5, 64, 1000, 5000, SpooledSource::kDefaultMemoryBound};
  for (int round = 0; round < 120; ++round) {
    const std::string log = random_log(random, 200 + random() % 20000);
    const std::size_t bound = bounds[round % std::size(bounds)];
    const std::size_t read_size = 1 + random() % 700;
    const std::size_t history = random() % 200;
    const std::size_t limit = random() % 2 == 0 ? 82 : 384;
    SCOPED_TRACE(::testing::Message() << "round " << round << ", bound " << bound
                                      << ", read size " << read_size << ", history " << history);
    MemorySource file(log);
    PipeSource pipe(log, {1 + random() % 500, 3, 0});
    SpooledSource spool(pipe, dir_, bound);
    LineReader expected(file, read_size, history);
    LineReader actual(spool, read_size, history);

    std::vector<Position> marks;  // positions read since the last release
    for (int step = 0; step < 4000; ++step) {
      const unsigned roll = random() % 16;
      if (roll == 0 && !marks.empty()) {
        const Position to = marks[random() % marks.size()];
        ASSERT_TRUE(expected.seek(to));
        ASSERT_TRUE(actual.seek(to)) << "seek back to " << to;
      } else if (roll == 1) {
        // The scan releases what lies before the line it reads next.
        marks.assign(1, actual.tell());
        actual.release_before(actual.tell());
      }
      ASSERT_EQ(actual.tell(), expected.tell());
      marks.push_back(actual.tell());
      const std::string_view want = expected.read_view(limit);
      const std::string_view got = actual.read_view(limit);
      ASSERT_EQ(std::string(got), std::string(want));
      if (want.empty()) break;
    }
    EXPECT_FALSE(actual.io_error());
    EXPECT_FALSE(spool.temporary_file_failed());
  }
}

// Reads give every byte once, and seeks back give them again, from
// memory and from the file alike, until they are released.
TEST_F(SpooledSourceTest, SeeksBackToKeptBytesOnly) {
  const std::string log = "0123456789abcdefghij";
  PipeSource pipe(log, {4});
  SpooledSource spool(pipe, dir_, /*memory_bound=*/6);
  EXPECT_EQ(read_all(spool, 3), log);
  ASSERT_TRUE(spool.seek(0));
  EXPECT_EQ(read_all(spool, 7), log);
  ASSERT_TRUE(spool.seek(static_cast<Position>(log.size())));
  EXPECT_FALSE(spool.seek(static_cast<Position>(log.size()) + 1));  // not read yet
  ASSERT_TRUE(spool.seek(13));
  EXPECT_EQ(read_all(spool, 100), log.substr(13));

  // Released bytes are forgotten when the next fresh bytes need the room.
  const std::string longer = log + "KLMNOPQRST";
  PipeSource pipe2(longer, {5});
  SpooledSource spool2(pipe2, dir_, /*memory_bound=*/6);
  char buffer[5];
  for (int i = 0; i < 4; ++i) ASSERT_EQ(spool2.read(buffer, 5), 5);
  spool2.release_before(18);
  ASSERT_EQ(spool2.read(buffer, 5), 5);  // makes room: 0 to 17 go
  EXPECT_FALSE(spool2.seek(17));
  ASSERT_TRUE(spool2.seek(18));
  EXPECT_EQ(read_all(spool2, 100), longer.substr(18));
  EXPECT_FALSE(spool2.temporary_file_failed());
}

TEST_F(SpooledSourceTest, NoTemporaryFileWhileMemoryHoldsTheKeptBytes) {
  std::string log;
  for (int i = 0; i < 1000; ++i) log += "line " + std::to_string(i) + "\r\n";
  PipeSource pipe(log, {100});
  // No file can be made in this folder, and none is needed: each
  // release leaves less than the bound to keep.
  SpooledSource spool(pipe, no_folder(), /*memory_bound=*/512);
  LineReader reader(spool, 64, 0);
  std::string read;
  while (true) {
    reader.release_before(reader.tell());
    const std::string_view piece = reader.read_view(82);
    if (piece.empty()) break;
    read += piece;
  }
  EXPECT_FALSE(reader.io_error());
  EXPECT_FALSE(spool.temporary_file_failed());
  EXPECT_EQ(read.size(), log.size() - 1000);  // each CR LF came as LF
}

TEST_F(SpooledSourceTest, TemporaryFileThatCannotBeMadeFailsTheRead) {
  const std::string log(5000, 'x');
  PipeSource pipe(log, {1000});
  SpooledSource spool(pipe, no_folder(), /*memory_bound=*/2048);
  char buffer[1000];
  EXPECT_EQ(spool.read(buffer, sizeof buffer), 1000);
  EXPECT_EQ(spool.read(buffer, sizeof buffer), 1000);
  EXPECT_FALSE(spool.temporary_file_failed());
  EXPECT_EQ(spool.read(buffer, sizeof buffer), -1);  // 3000 bytes kept: a file is needed
  EXPECT_TRUE(spool.temporary_file_failed());
}

TEST_F(SpooledSourceTest, TemporaryFileReadsWhatWasWrittenAnywhere) {
  std::unique_ptr<TempFile> file = TempFile::create(dir_);
  ASSERT_NE(file, nullptr);
  // Unnamed, or named only while it is made: the folder stays empty on
  // POSIX; on Windows the file goes when its handle closes.
#if !defined(_WIN32)
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
#endif
  ASSERT_TRUE(file->write_at(0, "abcdef", 6));
  ASSERT_TRUE(file->write_at(4, "XYZ", 3));
  char buffer[8] = {};
  ASSERT_TRUE(file->read_at(2, buffer, 5));
  EXPECT_EQ(std::string(buffer, 5), "cdXYZ");
  EXPECT_FALSE(file->read_at(5, buffer, 5));  // only 2 bytes there
  ASSERT_TRUE(file->clear());
  EXPECT_FALSE(file->read_at(0, buffer, 1));
  file.reset();
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  EXPECT_EQ(TempFile::create(no_folder()), nullptr);
}

}  // namespace
}  // namespace tolvane

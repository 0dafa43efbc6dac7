#include "io/counting_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/memory_source.h"

namespace tolvane {
namespace {

struct Recorder final : ReadProgress {
  void advanced(Position furthest) override { told.push_back(furthest); }
  std::vector<Position> told;
};

TEST(CountingSourceTest, TellsEachStepOfTheFurthestByteOnce) {
  const std::string bytes(100, 'x');
  MemorySource memory(bytes);
  Recorder recorder;
  CountingSource source(memory, &recorder, 10);
  char buffer[100];
  // Reads of 4 bytes: told at 12 (the first read at or past 10), then at
  // 24, 36 (each 10 or more past the one before).
  for (int i = 0; i < 9; ++i) ASSERT_EQ(source.read(buffer, 4), 4);
  EXPECT_EQ(recorder.told, (std::vector<Position>{12, 24, 36}));
  // A seek back and a read again: nothing new is read, nothing told.
  ASSERT_TRUE(source.seek(0));
  ASSERT_EQ(source.read(buffer, 36), 36);
  EXPECT_EQ(source.furthest(), 36);
  EXPECT_EQ(recorder.told.size(), 3u);
  // Past the furthest byte: 30 bytes more from 36 ends at 66.
  ASSERT_EQ(source.read(buffer, 30), 30);
  EXPECT_EQ(recorder.told.back(), 66);
  // The end: 34 bytes, then 0 and no more.
  ASSERT_EQ(source.read(buffer, 100), 34);
  EXPECT_EQ(source.read(buffer, 100), 0);
  EXPECT_EQ(recorder.told, (std::vector<Position>{12, 24, 36, 66, 100}));
  EXPECT_EQ(source.furthest(), 100);
}

TEST(CountingSourceTest, BytesPassUnchangedWithoutListener) {
  const std::string bytes = "line 1\r\nline 2\r\n";
  MemorySource memory(bytes);
  CountingSource source(memory, nullptr, 1);
  char buffer[32];
  ASSERT_EQ(source.read(buffer, 8), 8);
  EXPECT_EQ(std::string(buffer, 8), "line 1\r\n");
  ASSERT_TRUE(source.seek(6));
  ASSERT_EQ(source.read(buffer, 32), 10);
  EXPECT_EQ(std::string(buffer, 10), "\r\nline 2\r\n");
  EXPECT_EQ(source.furthest(), 16);
}

}  // namespace
}  // namespace tolvane

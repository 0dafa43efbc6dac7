// Tests of screen lines: literals at columns, and the standard stamp of
// list lines and message headers, which must read exactly what the
// formatted scans read.
#include "scan/line_match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "text/scan_format.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

TEST(LineMatchTest, LiteralStandsAtItsColumnWhole) {
  struct Case {
    std::string line;
    std::size_t column;
    std::string literal;
    bool expected;
  };
  const Case cases[] = {
      {"abcdef\n", 0, "abc", true},
      {"xxabcd\n", 2, "abc", true},
      {"abc", 0, "abc", true},          // ends exactly with the literal
      {"ab", 0, "abc", false},          // one byte short
      {"xxab", 2, "abc", false},        // one byte short at a column
      {"", 0, "abc", false},
      {"a", 0, "ab", false},            // shorter than the two bytes compared first
      {"abd", 0, "abc", false},         // the first two agree, the third not
      {"acc", 0, "abc", false},         // the first agrees, the second not
      {"bbc", 0, "abc", false},
      {"x*", 1, "*", true},             // one-byte literals
      {"x-", 1, "*", false},
      {"x", 1, "*", false},             // the column is the line's end
      {"abc", 3, "", true},             // nothing to compare
      {"abc", 4, "", false},            // a column beyond the line
      {"\x94\xD4\x8D\x86", 0, "\x94\xD4\x8D\x86", true},
      {"\x94\xD4\x8D\x87", 0, "\x94\xD4\x8D\x86", false},
      {"a\0bc"s, 2, "bc", true},        // bytes are bytes, NUL included
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.line) << " at "
                                      << c.column << ": " << c.literal);
    EXPECT_EQ(has_at(c.line, c.column, c.literal), c.expected);
    if (c.column == 0) {
      EXPECT_EQ(begins_with(c.line, c.literal), c.expected);
    }
  }
}

TEST(LineMatchTest, StandardStampReadsTheFieldsInPlace) {
  std::int32_t v[7] = {};
  ASSERT_TRUE(read_standard_stamp("00123  94-05-14 21:07:45 ABCD0001  Title\n", v));
  EXPECT_EQ(std::vector<int>(v, v + 7), (std::vector<int>{123, 94, 5, 14, 21, 7, 45}));
  ASSERT_TRUE(read_standard_stamp("99999  00-00-00 00:00:00", v));
  EXPECT_EQ(std::vector<int>(v, v + 7), (std::vector<int>{99999, 0, 0, 0, 0, 0, 0}));

  const char* refused[] = {
      "00123  94-05-14 21:07:4",     // one byte short
      " 0123  94-05-14 21:07:45",    // a space where a digit stands
      "+0123  94-05-14 21:07:45",    // a sign
      "00123 \t94-05-14 21:07:45",   // a tab for a space
      "00123  94/05/14 21:07:45",    // other separators
      "00045  94-05-12 MNOP0005",    // a file list entry: a sender for a time
      "00123  94-05-14 21:07:4x",
      "",
  };
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(read_standard_stamp(line, v));
  }
}

// Lines near the standard shape, changed at a few of their first bytes or
// cut short; whenever the stamp is taken, the formatted scans of the
// message-header test and of the message capture give the same numbers.
TEST(LineMatchTest, StandardStampAgreesWithTheFormattedScans) {
  std::mt19937 random(5142107);
  const std::string base = "00123  94-05-14 21:07:45 ABCD0001  Title\n";
  // The bytes around the digits' range, and those at the top, where adding
  // to a byte can carry into the next one.
  const char alphabet[] = "0123456789 \t-+:x\n\x82\x81/?\xFA\xFF";
  int taken = 0;
  int refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string line = base;
    for (int changes = random() % 4; changes > 0; --changes) {
      line[random() % 26] = alphabet[random() % (sizeof alphabet - 1)];
    }
    if (random() % 5 == 0) line.resize(random() % line.size());
    SCOPED_TRACE(::testing::PrintToString(line));
    std::int32_t stamp[7] = {};
    if (!read_standard_stamp(line, stamp)) {
      ++refused;
      continue;
    }
    ++taken;
    std::int32_t header[7] = {};
    ASSERT_EQ(scan_ints(line.c_str(), "%05d  %02d-%02d-%02d %02d:%02d:%02d", header, 7), 7);
    EXPECT_EQ(std::vector<int>(header, header + 7), std::vector<int>(stamp, stamp + 7));
    std::int32_t date[4] = {};
    ASSERT_EQ(scan_ints(line.c_str(), "%05d  %02d-%02d-%02d", date, 4), 4);
    EXPECT_EQ(std::vector<int>(date, date + 4), std::vector<int>(stamp, stamp + 4));
    std::int32_t time[3] = {};
    ASSERT_EQ(scan_ints(line.c_str() + 16, "%d:%02d:%02d", time, 3), 3);
    EXPECT_EQ(std::vector<int>(time, time + 3), std::vector<int>(stamp + 4, stamp + 7));
  }
  // Both ways are taken often, so neither half of the test is empty.
  EXPECT_GT(taken, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace tolvane

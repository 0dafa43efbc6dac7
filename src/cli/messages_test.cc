#include "cli/messages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace tolvane {
namespace {

// The lines of `text`, each without its line feed.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // For a last line without a feed, end is npos and end + 1 would wrap to 0, which removes
    // nothing and loops forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

TEST(MessagesTest, UsageTextLayout) {
  const std::string_view text = lit::kUsageText;
  ASSERT_EQ(text.back(), '\n');
  const auto lines = lines_of(text);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].front(), '\a');
  EXPECT_NE(lines[0].find("  by "), std::string_view::npos);
  // The option descriptions line up at column 20.
  for (std::size_t i = 4; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // Guards the reads of bytes 19 and 20 below.
    ASSERT_GT(lines[i].size(), 20u);
    EXPECT_EQ(lines[i].substr(0, 9), "        -");
    EXPECT_EQ(lines[i][19], ' ');
    EXPECT_NE(lines[i][20], ' ');
  }
}

// In CP932 a character's bytes are its columns on a terminal (a
// full-width character takes two of each): every line of the help fits
// 79 columns, and each option's text starts at column 26.
TEST(MessagesTest, LongHelpLayout) {
  const std::string_view text = lit::kLongHelpText;
  ASSERT_EQ(text.back(), '\n');
  std::size_t options = 0;
  for (std::string_view line : lines_of(text)) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 79u);
    if (!line.starts_with("  -")) continue;
    ++options;
    ASSERT_GT(line.size(), 26u);
    EXPECT_EQ(line[25], ' ');
    EXPECT_NE(line[26], ' ');
  }
  EXPECT_EQ(options, 12u);  // -Ffilename, -F, -S, -T, -A, -R, -V, --json, -h, -?, --help, --version
}

}  // namespace
}  // namespace tolvane

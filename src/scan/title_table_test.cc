// The corner menu: parsing its lines into the title table, and reading a
// whole menu out of the log.
#include "scan/title_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "io/line_reader.h"
#include "scan/context.h"
#include "scan/scan_loop.h"
#include "testing/capture_fixture.h"
#include "testing/scan_harness.h"
#include "testing/screen_lines.h"

namespace tolvane {
namespace {

using ::tolvane::testing::capture;
using ::tolvane::testing::Harness;
using ::tolvane::testing::kCommandPrompt;
using ::tolvane::testing::sjis;
using ::tolvane::testing::utf8;

// Corner number -> name (UTF-8); every corner not named is empty.
using Names = std::map<int, std::string>;

void expect_table(const TitleTable& titles, const Names& names) {
  for (int n = 1; n <= TitleTable::kCorners; ++n) {
    const auto it = names.find(n);
    const std::string expected = it == names.end() ? "" : sjis(it->second);
    EXPECT_EQ(std::string(titles.entries[n - 1]), expected)
        << "corner " << n << ": \"" << utf8(titles.entries[n - 1]) << "\"";
  }
}

// Parses one line (UTF-8, given with its line feed) into a fresh table.
struct Parsed {
  TitleTable titles;
  std::uint16_t highest = 0;
  char line[kScanReadSize] = {};
};

void parse(Parsed& p, const std::string& bytes) {
  ASSERT_LT(bytes.size(), sizeof p.line);
  std::memcpy(p.line, bytes.data(), bytes.size());
  p.line[bytes.size()] = '\0';
  parse_menu_line(p.line, bytes.size(), p.titles, p.highest);
}

TEST(TitleTableTest, WorkedExample) {
  // A full-width space, 1, "．", two kanji, six full-width spaces, 11, "．",
  // two kanji and the line feed at column 32.
  const std::string line = sjis("　１．雑談　　　　　　１１．質問\n");
  ASSERT_EQ(line.size(), 33u);
  Parsed p;
  parse(p, line);
  EXPECT_EQ(p.highest, 11);
  expect_table(p.titles, {{1, "雑談"}, {11, "質問"}});
  // The line as the parse leaves it: columns 0-1, 10-21 and 32 cleared.
  std::string expected = line;
  for (std::size_t c : {0, 1, 32}) expected[c] = '\0';
  for (std::size_t c = 10; c <= 21; ++c) expected[c] = '\0';
  EXPECT_EQ(std::string(p.line, line.size()), expected);
}

TEST(TitleTableTest, ParsesMenuLines) {
  struct Row {
    const char* line;  // UTF-8, without its line feed
    Names names;
    int highest;
  };
  const Row rows[] = {
      {"　１．雑談", {{1, "雑談"}}, 1},
      {"　１．雑談　　　　２．質問", {{1, "雑談"}, {2, "質問"}}, 2},
      {"　１．雑談  　 　２．質問", {{1, "雑談"}, {2, "質問"}}, 2},
      {"  １．雑談       ２．質問", {{1, "雑談"}, {2, "質問"}}, 2},  // ASCII spaces
      {"１０．十番　　　１６．最後", {{10, "十番"}, {16, "最後"}}, 16},
      // An ASCII space or a tab cuts a name; a full-width space inside stays.
      {"　１．Free Talk", {{1, "Free"}}, 1},
      {"　１．雑談\t案内", {{1, "雑談"}}, 1},
      {"　１．雑　談　　　　２．質　問", {{1, "雑　談"}, {2, "質　問"}}, 2},
      // Nothing trims full-width spaces after the last name of a line.
      {"　１．雑談　　", {{1, "雑談　　"}}, 1},
      {"　１．雑談　　２．質問　　", {{1, "雑談"}, {2, "質問　　"}}, 2},
      {"　１．雑談   ", {{1, "雑談"}}, 1},
      // A first name that runs into the second number keeps all of it.
      {"　１．雑談１２．質問", {{1, "雑談１２．質問"}, {12, "質問"}}, 12},
      // The tens are read from the second byte of each tens position, after
      // the blanking; the units from the digit's trail byte alone.
      {"x １．雑談", {{1, "雑談"}}, 1},
      {"\tx１．雑談", {{11, "雑談"}}, 11},
      {"　１．雑談x ２．質問", {{1, "雑談x"}, {2, "質問"}}, 2},
      {"　ゲ．名前", {{2, "名前"}}, 2},  // ゲ is 0x83 0x51
      // Any digit in a tens position counts as one ten.
      {"２０．十番", {{10, "十番"}}, 10},
      {"１７．駄目", {}, 0},
      {"１７．駄目　　　　２．良い", {{2, "良い"}}, 2},
      {"　１．駄目　　　２７．駄目", {{1, "駄目"}}, 1},
      {"　０．零", {}, 0},
      {"　Ａ．英字", {}, 0},
      {"　１．", {{1, ""}}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Parsed p;
    parse(p, sjis(row.line) + "\n");
    EXPECT_EQ(p.highest, row.highest);
    expect_table(p.titles, row.names);
  }
}

// The gap before the second number is trimmed byte by byte: a character
// whose trail byte is 0x81, followed by "@", looks like a full-width space.
TEST(TitleTableTest, GapTrimmingIsBytewise) {
  Parsed p;
  parse(p, sjis("　１．メ@　２．質問\n"));  // メ is 0x83 0x81
  EXPECT_EQ(p.highest, 2);
  EXPECT_EQ(std::string(p.titles.entries[0]), "\x83");
  EXPECT_EQ(std::string(p.titles.entries[1]), sjis("質問"));
}

// Parsing raises highest_title and never lowers it, and leaves the entries
// that the line does not name as they were.
TEST(TitleTableTest, ParseKeepsOtherEntriesAndHighest) {
  Parsed p;
  parse(p, sjis("　５．五\n"));
  parse(p, sjis("　２．二　　　　３．三\n"));
  EXPECT_EQ(p.highest, 5);
  expect_table(p.titles, {{2, "二"}, {3, "三"}, {5, "五"}});
}

// ---- A menu read out of the log ----

TEST(TitleTableTest, MenuWithGaps) {
  Harness h(capture({"　１．一　　　　　２．二", "　５．五", ""}));
  h.scan();
  EXPECT_EQ(h.ctx.state.highest_title, 5);
  expect_table(h.ctx.titles, {{1, "一"}, {2, "二"}, {5, "五"}});
}

TEST(TitleTableTest, NewMenuClearsOldNames) {
  Harness h(capture({"　１．一　　　　　２．二", "　３．三　　　　　４．四", "",
                     "other screen", "　１．新"}));
  h.scan();
  EXPECT_EQ(h.ctx.state.highest_title, 1);
  expect_table(h.ctx.titles, {{1, "新"}});
}

// Inside a menu, a further line with "１．" at column 2 is an ordinary
// menu line; lines without "．" at column 4 are passed over.
TEST(TitleTableTest, MenuLinesInsideMenu) {
  Harness h(capture({"　１．雑談　　　　２．質問", "------------", " ３．三",
                     "　１．再度", "　４．四", "", "　５．後"}));
  h.scan();
  EXPECT_EQ(h.ctx.state.highest_title, 4);
  expect_table(h.ctx.titles, {{1, "再度"}, {2, "質問"}, {4, "四"}});
}

// A menu line of 81 bytes before its line feed arrives in two reads; the
// second, the line feed alone, ends the menu.
TEST(TitleTableTest, EightyOneByteLineEndsMenu) {
  std::string name;
  for (int i = 0; i < 37; ++i) name += "Ａ";
  name += "z";  // 75 bytes: the longest name a line can hold
  const std::string long_line = std::string("　２．") + name;
  ASSERT_EQ(sjis(long_line).size(), 81u);
  Harness h(capture({"　１．雑談", long_line, "　３．質問", ""}));
  h.scan();
  EXPECT_EQ(h.ctx.state.highest_title, 2);
  expect_table(h.ctx.titles, {{1, "雑談"}, {2, name}});
}

TEST(TitleTableTest, ReturnsTheLineThatEndsTheMenu) {
  const std::string log = capture({"　２．二", "\r", "next"});
  Harness h(log);
  Context& ctx = h.ctx;
  std::string_view first = read_line(h.reader, ctx.line, kScanReadSize).value();
  ctx.state.highest_title = 7;
  ctx.state.line_mark = 0;
  std::string_view end = first;
  ASSERT_EQ(read_title_table(ctx, end), ScreenResult::kGoOn);
  EXPECT_EQ(end, "\r\n");  // a lone CR stays a data byte, the CR LF is a LF
  EXPECT_EQ(end.data(), ctx.line);
  EXPECT_EQ(ctx.state.highest_title, 2);
  EXPECT_EQ(ctx.state.line_mark, 0);
  EXPECT_EQ(read_line(h.reader, ctx.line, kScanReadSize).value(), "next\n");
}

TEST(TitleTableTest, LogEndingInsideMenu) {
  const std::string log = capture({"　１．雑談", "　２．質問"}) + sjis("　３．三");
  Harness h(log);
  h.scan();
  EXPECT_EQ(h.ctx.state.highest_title, 3);
  expect_table(h.ctx.titles, {{1, "雑談"}, {2, "質問"}, {3, "三"}});
  Harness whole(log);
  EXPECT_EQ(whole.convert(), 0);
  EXPECT_EQ(whole.console_bytes(), "");
}

// " ) = G" at a command prompt makes the table invalid; the names stay.
TEST(TitleTableTest, InvalidatedTableKeepsNames) {
  Harness h(capture({"　１．雑談　　　　２．質問", "", kCommandPrompt + " = G"}));
  h.scan();
  EXPECT_EQ(h.ctx.state.highest_title, 2);
  Harness invalidated(capture({"　１．雑談　　　　２．質問", "", kCommandPrompt + " ( [RET] ) = G"}));
  invalidated.scan();
  EXPECT_EQ(invalidated.ctx.state.highest_title, 0);
  expect_table(invalidated.ctx.titles, {{1, "雑談"}, {2, "質問"}});
}

}  // namespace
}  // namespace tolvane

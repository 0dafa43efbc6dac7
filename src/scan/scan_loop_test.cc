// The scan loop: the message-header test, the ListState machine and the
// dispatch of screen lines to the menus, the corner menu and the capture
// of displayed messages.
#include "scan/scan_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "output/run_options.h"
#include "scan/context.h"
#include "testing/capture_fixture.h"
#include "testing/records.h"
#include "testing/scan_harness.h"
#include "testing/screen_lines.h"

namespace tolvane {
namespace {

using ::tolvane::testing::board_header;
using ::tolvane::testing::capture;
using ::tolvane::testing::crlf;
using ::tolvane::testing::Harness;
using ::tolvane::testing::kCommandPrompt;
using ::tolvane::testing::kCornerMenu;
using ::tolvane::testing::kFileList;
using ::tolvane::testing::kLoginMark;
using ::tolvane::testing::kMailMenu;
using ::tolvane::testing::kMessage123;
using ::tolvane::testing::kNoMore;
using ::tolvane::testing::kReadMailPrompt;
using ::tolvane::testing::kReceivedList;
using ::tolvane::testing::kSelectionPrompt;
using ::tolvane::testing::kSentList;
using ::tolvane::testing::select;
using ::tolvane::testing::sjis;
using ::tolvane::testing::utf8;

// The board-layout header of message 123 in an unidentified corner, with
// the line count that the header shows.
std::string board_header_123(const char* count) {
  return board_header("123", "＊不明＊", count, "こんにちは");
}

// ---- The message-header test and the ListState machine ----

// Puts `text` into the shared line buffer as a read would, over a buffer
// full of '*': a test that looks beyond the line's end finds a mark there.
std::string_view load_line(Context& ctx, const std::string& text) {
  std::memset(ctx.line, '*', sizeof ctx.line);
  std::memcpy(ctx.line, text.data(), text.size());
  ctx.line[text.size()] = '\0';
  return std::string_view(ctx.line, std::strlen(ctx.line));
}

TEST(ScanLoopTest, ListStateTransitions) {
  const std::string header = sjis(kMessage123) + "\n";
  auto entry = [](char mark) {  // a title list entry, mark at column 34
    return std::string("00124  94-05-14 21:08:00 ABCD0001 ") + mark + "Title\n";
  };
  const std::string star_at_35 = "00124  94-05-14 21:08:00 ABCD0001  *Title\n";
  // 30 bytes that pass the header test; the buffer holds '*' at column 34.
  const std::string short_header = "00125  94-05-14 21:09:00 ABCD\n";
  const std::string date_only = "00126  94-05-14\n";          // 4 conversions
  const std::string three_fields = "00127  94-05-xx\n";       // 3 conversions
  const std::string no_more = "        " + sjis(kNoMore) + "\n";
  const std::string no_more_at_7 = "       " + sjis(kNoMore) + "\n";
  const std::string no_more_exact = "        " + sjis(kNoMore);  // 46 bytes, no LF
  const std::string no_more_cut = no_more_exact.substr(0, 45);
  const std::string zero_line = "00000  v      file\n";
  const std::string read_mail = sjis(kReadMailPrompt) + "\n";
  const std::string prompt = sjis(kSelectionPrompt) + " \n";
  const std::string received = sjis(kReceivedList) + "\n";
  const std::string sent = sjis(kSentList) + "\n";
  const std::string file_list = sjis(kFileList) + "\n";
  const std::string mail_menu = sjis(kMailMenu) + "\n";
  const std::string selection = sjis(kSelectionPrompt) + " 3\n";
  const std::string empty = "\n";
  const std::string lone_cr = "\rx\n";
  const std::string other = "some text\n";

  using LS = ListState;
  using SM = SectionMode;
  struct Row {
    const char* what;
    LS from;
    SM mode;
    std::string line;
    LS to;
    bool moves_body;
    SM mode_after;
    bool completes;
  };
  const Row rows[] = {
      {"received header", LS::Outside, SM::Corner, received, LS::Listing, false, SM::Corner, false},
      {"sent header", LS::Outside, SM::Mail, sent, LS::Listing, false, SM::Mail, false},
      {"file header", LS::Outside, SM::Corner, file_list, LS::Listing, false, SM::Osl, false},
      {"file header in Mail", LS::Outside, SM::Mail, file_list, LS::Listing, false, SM::Osl, false},
      {"header line", LS::Outside, SM::Corner, header, LS::Outside, false, SM::Corner, false},
      {"empty", LS::Outside, SM::Corner, empty, LS::Outside, false, SM::Corner, false},
      {"no-more line", LS::Outside, SM::Corner, no_more, LS::Outside, false, SM::Corner, false},

      {"received header", LS::Listing, SM::Mail, received, LS::Listing, false, SM::Mail, false},
      {"file header", LS::Listing, SM::Corner, file_list, LS::Listing, false, SM::Corner, false},
      {"no-more line", LS::Listing, SM::Corner, no_more, LS::Listing, false, SM::Corner, false},
      {"no-more line, 46 bytes", LS::Listing, SM::Corner, no_more_exact, LS::Listing, false, SM::Corner, false},
      {"no-more line at column 7", LS::Listing, SM::Corner, no_more_at_7, LS::Outside, true, SM::Corner, false},
      {"zero-number line", LS::Listing, SM::Osl, zero_line, LS::Listing, false, SM::Osl, false},
      {"entry with *", LS::Listing, SM::Corner, entry('*'), LS::Listing, false, SM::Corner, false},
      {"entry with -", LS::Listing, SM::Corner, entry('-'), LS::Listing, false, SM::Corner, false},
      {"entry with .", LS::Listing, SM::Corner, entry('.'), LS::Listing, false, SM::Corner, false},
      {"entry with + (no mark)", LS::Listing, SM::Corner, entry('+'), LS::HeaderSeen, true, SM::Corner, false},
      {"* at column 35", LS::Listing, SM::Corner, star_at_35, LS::HeaderSeen, true, SM::Corner, false},
      {"header line", LS::Listing, SM::Corner, header, LS::HeaderSeen, true, SM::Corner, false},
      {"30-byte header line", LS::Listing, SM::Corner, short_header, LS::HeaderSeen, true, SM::Corner, false},
      {"number and date only", LS::Listing, SM::Corner, date_only, LS::HeaderSeen, true, SM::Corner, false},
      {"three conversions", LS::Listing, SM::Corner, three_fields, LS::Outside, true, SM::Corner, false},
      {"empty", LS::Listing, SM::Corner, empty, LS::Outside, true, SM::Corner, false},
      {"mail menu mark", LS::Listing, SM::Corner, mail_menu, LS::Outside, true, SM::Corner, false},
      {"selection prompt", LS::Listing, SM::Corner, selection, LS::Outside, true, SM::Corner, false},
      {"read-mail prompt", LS::Listing, SM::Mail, read_mail, LS::Outside, true, SM::Mail, false},

      {"no-more line", LS::HeaderSeen, SM::Corner, no_more, LS::HeaderSeen, false, SM::Corner, false},
      {"read-mail prompt", LS::HeaderSeen, SM::Mail, read_mail, LS::HeaderSeen, false, SM::Mail, false},
      {"no-more line cut to 45 bytes", LS::HeaderSeen, SM::Corner, no_more_cut, LS::Outside, false, SM::Corner, false},
      {"second header line", LS::HeaderSeen, SM::Corner, header, LS::HeaderSeen, true, SM::Corner, false},
      {"entry with * (mark counts in Listing only)", LS::HeaderSeen, SM::Corner, entry('*'), LS::HeaderSeen, true, SM::Corner, false},
      {"empty", LS::HeaderSeen, SM::Corner, empty, LS::Listing, false, SM::Corner, true},
      {"line starting with CR", LS::HeaderSeen, SM::Mail, lone_cr, LS::Listing, false, SM::Mail, true},
      {"prompt", LS::HeaderSeen, SM::Corner, prompt, LS::Outside, false, SM::Corner, false},
      {"received header", LS::HeaderSeen, SM::Corner, received, LS::Outside, false, SM::Corner, false},
      {"zero-number line", LS::HeaderSeen, SM::Osl, zero_line, LS::Outside, false, SM::Osl, false},
      {"other text", LS::HeaderSeen, SM::Corner, other, LS::Outside, false, SM::Corner, false},
  };

  constexpr Position kMark = 1000;
  constexpr Position kOldBody = 7;
  for (const Row& row : rows) {
    Harness h("");
    Context& ctx = h.ctx;
    ctx.state.list_state = row.from;
    ctx.state.section_mode = row.mode;
    ctx.state.line_mark = kMark;
    ctx.record.body_position = kOldBody;
    std::string_view line = load_line(ctx, row.line);
    test_message_header(ctx, line);
    const bool completed = step_list_state(ctx, line);
    SCOPED_TRACE(::testing::Message()
                 << "from " << static_cast<int>(row.from) << ", " << row.what);
    EXPECT_EQ(ctx.state.list_state, row.to);
    EXPECT_EQ(ctx.record.body_position, row.moves_body ? kMark : kOldBody);
    EXPECT_EQ(ctx.state.section_mode, row.mode_after);
    EXPECT_EQ(completed, row.completes);
  }
}

TEST(ScanLoopTest, HeaderTestStoresWhatConverts) {
  struct Row {
    std::string line;
    bool ok;
    std::int16_t year, month, day, hour, minute, second;
  };
  constexpr std::int16_t k = 99;  // what the record held before
  const Row rows[] = {
      {"00123  94-05-14 21:07:45 ABCD0001  Title\n", true, 94, 5, 14, 21, 7, 45},
      {"00123  94-05-14 21:07\n", true, 94, 5, 14, 21, 7, k},
      {"00123  94-05-14\n", true, 94, 5, 14, k, k, k},
      {"00123  94-05-xx\n", false, 94, 5, k, k, k, k},
      {"00123  94\n", false, 94, k, k, k, k, k},
      {"00123  x\n", false, k, k, k, k, k, k},
      {"\n", false, k, k, k, k, k, k},
      {"", false, k, k, k, k, k, k},
      // Widths: %05d takes five digits, the next directive then wants spaces.
      {"123456  94-05-14\n", false, 6, k, k, k, k, k},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Harness h("");
    Context& ctx = h.ctx;
    MessageRecord& r = ctx.record;
    r.stamp.year = r.stamp.month = r.stamp.day = r.stamp.hour = r.stamp.minute = r.stamp.second = k;
    std::strcpy(ctx.state.header_line, "earlier\n");
    std::string_view line = load_line(ctx, row.line);
    test_message_header(ctx, line);
    EXPECT_EQ(ctx.state.header_ok, row.ok);
    EXPECT_EQ(std::string(ctx.state.header_line), row.ok ? row.line : "earlier\n");
    EXPECT_EQ(r.stamp.year, row.year);
    EXPECT_EQ(r.stamp.month, row.month);
    EXPECT_EQ(r.stamp.day, row.day);
    EXPECT_EQ(r.stamp.hour, row.hour);
    EXPECT_EQ(r.stamp.minute, row.minute);
    EXPECT_EQ(r.stamp.second, row.second);
  }
}

// A list entry whose mark keeps Listing still refreshes header_line and the
// record's date; the message then read keeps its own line and position.
TEST(ScanLoopTest, MarkedEntryRefreshesHeaderLineButNotBodyPosition) {
  const std::string log = capture({kCornerMenu, kReceivedList,
                                   "00122  93-12-31 23:59:58 EFGH0003 *Old"});
  Harness h(log);
  h.ctx.record.body_position = 5;
  h.scan();
  EXPECT_EQ(h.ctx.state.list_state, ListState::Listing);
  EXPECT_EQ(h.ctx.record.body_position, 5);
  EXPECT_STREQ(h.ctx.state.header_line, "00122  93-12-31 23:59:58 EFGH0003 *Old\n");
  EXPECT_EQ(h.ctx.record.stamp.year, 93);
  EXPECT_EQ(h.ctx.record.stamp.second, 58);
}

// A NUL ends a line's text for every test: the mark at column 34 after it
// is not seen, so the entry is taken as a message header.
TEST(ScanLoopTest, MarkAfterNulIsNotSeen) {
  std::string log = capture({kCornerMenu, kReceivedList});
  log += std::string("00124  94-05-14 21:08:00", 24) + '\0' + "ABCD0001 *Title\r\n";
  Harness h(log);
  h.scan();
  EXPECT_EQ(h.ctx.state.list_state, ListState::HeaderSeen);
}

// ---- Dispatch ----

TEST(ScanLoopTest, MenuMarksSetSectionMode) {
  const std::string mail = sjis(kMailMenu);
  struct Row {
    std::string log;
    SectionMode mode;
  };
  const Row rows[] = {
      {capture({kMailMenu}), SectionMode::Mail},
      {capture({kCornerMenu}), SectionMode::Corner},
      {capture({kMailMenu, kCornerMenu}), SectionMode::Corner},
      {capture({kCornerMenu, "text", kMailMenu, ""}), SectionMode::Mail},
      {capture({" " + kMailMenu}), SectionMode::None},  // column 1
      {mail.substr(0, mail.size() - 2) + "\r\n", SectionMode::None},  // cut short
      {mail, SectionMode::Mail},  // exactly the mark, the log's last bytes
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(utf8(row.log));
    Harness h(row.log);
    h.scan();
    EXPECT_EQ(h.ctx.state.section_mode, row.mode);
  }
}

TEST(ScanLoopTest, SelectionPromptNumber) {
  struct Row {
    std::string typed;  // after the 36 bytes of the prompt
    std::int16_t corner;
  };
  const Row rows[] = {
      {" 12\n", 12},
      {"-3\n", -3},
      {" +7\n", 7},
      {" \t 5x\n", 5},
      {"  -0\n", 0},
      {"\n", 0},
      {"", 0},  // the prompt alone, at the end of the log
      {"7", 7},
      {"- 5\n", 0},
      {sjis("　5") + "\n", 0},  // a full-width space is not skipped
      {"65548\n", 12},
      {"-70000\n", -4464},
      {"12345678901234567890\n", 2770},  // the low 16 bits of the exact value
      {"32768\n", -32768},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    Harness h(sjis(kSelectionPrompt) + row.typed);
    h.ctx.state.selected_corner = 9;
    h.ctx.state.highest_title = 5;
    h.scan();
    EXPECT_EQ(h.ctx.state.selected_corner, row.corner);
    EXPECT_EQ(h.ctx.state.highest_title, 5);
  }
}

// "G" typed at the selection prompt completes " ) = G" with the prompt's
// own text: the corner is 0 and the title table is no longer valid.
TEST(ScanLoopTest, SelectionPromptGClearsTitleTable) {
  Harness h(sjis(kSelectionPrompt) + " G\r\n");
  h.ctx.state.selected_corner = 9;
  h.ctx.state.highest_title = 5;
  h.scan();
  EXPECT_EQ(h.ctx.state.selected_corner, 0);
  EXPECT_EQ(h.ctx.state.highest_title, 0);
}

TEST(ScanLoopTest, CommandPromptInvalidatorSearch) {
  const std::string prompt = sjis(kCommandPrompt);
  struct Row {
    std::string line;
    bool clears;
  };
  const Row rows[] = {
      {prompt + " ) = G\r\n", false},  // at column 18
      {prompt + "x ) = G\r\n", true},  // at column 19
      {prompt + "x ) = g\r\n", true},
      {prompt + "xyz 1 ) = G 2 ) = H\r\n", true},
      {prompt + "xyz ) = H ) = g\r\n", true},
      {prompt + "x ) = G", true},  // ends the log, no line end
      {prompt + "x ) = \r\n", false},
      {prompt + "x ) =  G\r\n", false},
      {prompt + "x ) - G\r\n", false},
      {prompt + "x ] = G\r\n", false},
      {"x" + prompt + " ) = G\r\n", false},  // the prompt not at column 0
      {std::string("0123456789012345678 ) = G ) = G\r\n"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(utf8(row.line));
    Harness h(row.line);
    h.ctx.state.highest_title = 5;
    h.scan();
    EXPECT_EQ(h.ctx.state.highest_title, row.clears ? 0 : 5);
  }
}

TEST(ScanLoopTest, TitleTableStartsAtColumnTwo) {
  struct Row {
    const char* line;
    int corner;  // the corner read from it, or 0 when no menu starts
  };
  const Row rows[] = {
      {"　１．雑談", 1},
      {"  １．雑談", 1},
      {"xx１．雑談", 11},  // a byte at column 1 counts as a tens digit
      {"１．雑談", 0},
      {" 　１．雑談", 0},
      {"　２．雑談", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Harness h(capture({row.line, ""}));
    h.scan();
    EXPECT_EQ(h.ctx.state.highest_title, row.corner);
    if (row.corner != 0) {
      EXPECT_EQ(std::string(h.ctx.titles.entries[row.corner - 1]), sjis("雑談"));
    }
  }
}

// The empty line that ends the corner menu goes through the header test
// and the ListState step with line_mark still at the menu's first line.
TEST(ScanLoopTest, EmptyLineAfterMenuIsSteppedWithMenuStartMark) {
  const std::string head = capture({kCornerMenu, kReceivedList});
  const std::string log = head + capture({"　１．雑談", "　２．質問", ""});
  Harness h(log);
  h.scan();
  EXPECT_EQ(h.ctx.state.list_state, ListState::Outside);
  EXPECT_EQ(h.ctx.record.body_position, static_cast<Position>(head.size()));
  EXPECT_EQ(h.ctx.state.highest_title, 2);
}

// In HeaderSeen, the menu's empty line completes the header: neither the
// menu's first line nor its other lines are stepped.
TEST(ScanLoopTest, EmptyLineAfterMenuCompletesHeader) {
  const std::string log = capture({kCornerMenu, kReceivedList, kMessage123,
                                   "　１．雑談", "　２．質問", "", "body",
                                   kReceivedList});
  Harness h(log);
  EXPECT_EQ(h.convert(), 0);
  EXPECT_EQ(h.console_bytes(), board_header_123("  2"));
}

// The login and usage marks go to their own readers before any other test;
// the ListState machine does not see them.
TEST(ScanLoopTest, LoginAndUsageMarksLeaveListState) {
  const std::string seen = capture({kCornerMenu, kReceivedList, kMessage123});
  for (const std::string& tail :
       {capture({kLoginMark}), capture({kLoginMark, "not the banner"}),
        capture({"~  ご利用実績  ID:ABCD0001"})}) {
    SCOPED_TRACE(utf8(tail));
    Harness h(seen + tail);
    h.scan();
    EXPECT_EQ(h.ctx.state.list_state, ListState::HeaderSeen);
  }
}

TEST(ScanLoopTest, ControlZEndsTheScan) {
  const std::string message_124 = capture(
      {kReceivedList, "00124  94-05-14 22:00:00 ABCD0001  second", "", "x",
       kReceivedList});
  // The 0x1A ends the log inside the body of message 123: the record is
  // written with the two lines before it, and message 124 is never read.
  const std::string log = capture({kCornerMenu, kReceivedList, kMessage123, "", "body"}) +
                          "tail\x1A" + "more\r\n" + message_124;
  Harness h(log);
  EXPECT_EQ(h.convert(), 0);
  EXPECT_EQ(h.console_bytes(), board_header_123("  3"));
}

TEST(ScanLoopTest, LogEndingBeforeHeaderIsCompleteMakesNoRecord) {
  const std::string head = capture({kCornerMenu, kReceivedList, kMessage123});
  for (const std::string& log :
       {head, head + capture({kReadMailPrompt}), head.substr(0, head.size() - 2)}) {
    Harness h(log);
    EXPECT_EQ(h.convert(), 0);
    EXPECT_EQ(h.console_bytes(), "");
  }
  // The empty line completes it; the log may end right there.
  Harness h(head + "\r\n");
  h.convert();
  EXPECT_EQ(h.console_bytes(), board_header_123("  1"));
}

// A header line of 81 bytes arrives in two reads; the second, its line
// feed alone, is an empty line and completes the header at once.  The
// title then has no line end, so "★内容" follows it on the same line.
TEST(ScanLoopTest, LongHeaderLineIsCompletedByItsOwnLineEnd) {
  const std::string title(46, 'T');
  const std::string header = "00123  94-05-14 21:07:45 ABCD0001  " + title;
  ASSERT_EQ(header.size(), 81u);
  const std::string log = capture({kCornerMenu, kReceivedList, header.c_str(), "body",
                                   kReceivedList});
  Harness h(log);
  h.convert();
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("#123/123　＊不明＊\n★タイトル (ABCD0001)  94/ 5/14  21: 7  (  2)\n") +
                 title + sjis("★内容\n")));
}

// After a record whose body was copied, the message's last line and its
// terminator are read and dispatched again; without a copy they are not.
TEST(ScanLoopTest, LinesAfterCopiedBodyAreDispatchedAgain) {
  const std::string log =
      capture({kCornerMenu, kReceivedList, kMessage123, "", "body",
               select("5"), kReceivedList});
  RunOptions titles;
  RunOptions all;
  all.all_to_console = true;
  RunOptions file;
  file.write_file = true;
  RunOptions silent;
  silent.titles_to_console = false;
  struct Row {
    const char* what;
    RunOptions options;
    std::int16_t corner;
  };
  for (const Row& row : {Row{"titles", titles, 0}, Row{"-A", all, 5},
                         Row{"-F", file, 5}, Row{"-S", silent, 0}}) {
    SCOPED_TRACE(row.what);
    Harness h(log, row.options);
    h.scan();
    EXPECT_EQ(h.ctx.state.selected_corner, row.corner);
    EXPECT_EQ(h.ctx.state.list_state, ListState::Listing);
  }
}

// A corner session from the menu to a message read in full, with the
// worked example's record: corner 3 named フリートーク.
TEST(ScanLoopTest, CornerSessionGivesWorkedExampleRecord) {
  const std::string log = capture({
      kCornerMenu,
      "　１．雑談　　　　　　　　　　　　２．質問",
      "　３．フリートーク　　　　　　　　４．お知らせ",
      "",
      select("3"),
      kReceivedList,
      "00122  94-05-13 10:00:00 EFGH0003 *古い話",
      kMessage123,
      "",
      "b1",
      "b2",
      "b3",
      "b4",
      "b5",
      kReceivedList,
  });
  RunOptions all;
  all.all_to_console = true;
  Harness h(log, all);
  EXPECT_EQ(h.convert(), 0);
  EXPECT_EQ(utf8(h.console_bytes()),
            utf8(crlf(sjis("#123/123　フリートーク\n"
                           "★タイトル (ABCD0001)  94/ 5/14  21: 7  (  6)\n"
                           "こんにちは\n"
                           "★内容\n"
                           "b1\nb2\nb3\nb4\n"))));
}

}  // namespace
}  // namespace tolvane

// The usage statement, run through the scan from its usage line on.  Every
// line between the usage line and the terminator belongs to the record.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "scan/context.h"
#include "testing/capture_fixture.h"
#include "testing/scan_harness.h"
#include "testing/screen_lines.h"

namespace tolvane {
namespace {

using testing::capture;
using testing::crlf;
using testing::Harness;
using testing::kUsageLine;
using testing::Lines;
using testing::operator+;
using testing::options_from;
using testing::select;
using testing::sjis;

const std::string kTitle = kUsageLine.substr(3);

// Five lines that begin with a space.  Lines 2 to 4 open blocks: "(" at
// column 21, "(" at column 31, "L" at column 9.
const Lines kFiveLines = {
    " 利用期間  94-05-01 - 94-05-31",
    " 接続料金            (10分)    100円",
    " パケット料金                  (1024)  50円",
    " 通信料  LINE-A    300円",
    " 合計  450円",
};

// The header of a statement of that usage line.
std::string virtual_header(int count) {
  return crlf(sjis("@@@INFO,0,料金情報,ABCD0001,TARO,94/05/31,23:59\n@@@1,0," +
                   std::to_string(count) + "," + kTitle + "\n"));
}

std::string board_header(const char* count) {
  return crlf(sjis("#1/1　料金情報\n★タイトル (ABCD0001)  94/ 5/31  23:59  (" +
                   std::string(count) + ")\n" + kTitle + "\n★内容\n"));
}

TEST(UsageSampleTest, FixtureHoldsMarksWhereExpected) {
  ASSERT_EQ(sjis(kUsageLine).size(), 69u);
  const std::string l2 = sjis(kFiveLines[1]);
  const std::string l3 = sjis(kFiveLines[2]);
  const std::string l4 = sjis(kFiveLines[3]);
  ASSERT_EQ(l2[21], '(');
  ASSERT_EQ(l3[31], '(');
  ASSERT_NE(l3[21], '(');
  ASSERT_EQ(l4[9], 'L');
  for (const std::string& line : {sjis(kUsageLine), sjis(kFiveLines[0]), sjis(kFiveLines[4])}) {
    EXPECT_FALSE(line.size() > 9 && line[9] == 'L') << line;
    EXPECT_FALSE(line.size() > 21 && line[21] == '(') << line;
    EXPECT_FALSE(line.size() > 31 && line[31] == '(') << line;
  }
}

// The usage line, five lines and "~": the header counts the six lines that
// are re-read; the virtual format writes all six, the PC-VAN format lines
// 2 to 5, each block with an empty line in front.
TEST(UsageSampleTest, BothFormats) {
  const Lines lines = Lines{kUsageLine} + kFiveLines + Lines{"~"};
  const std::string blocks = "\r\n" + capture({kFiveLines[1]}) + "\r\n" +
                             capture({kFiveLines[2]}) + "\r\n" +
                             capture({kFiveLines[3], kFiveLines[4]});
  struct Row {
    const char* flags;
    std::string console;
    std::string file;
  };
  const Row rows[] = {
      {"-V -F", virtual_header(6),
       virtual_header(6) + capture({kUsageLine, kFiveLines[0]}) + blocks},
      {"-A", board_header("  6") + blocks, ""},
      {"-T", board_header("  6"), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    Harness h(capture(lines), options_from(row.flags));
    h.scan();
    EXPECT_EQ(h.console_bytes(), row.console);
    EXPECT_EQ(h.file_bytes(), row.file);
  }
}

TEST(UsageSampleTest, RecordFields) {
  Harness h(capture(Lines{kUsageLine} + kFiveLines + Lines{"~"}), options_from("-S"));
  std::string_view id = "WXYZ0002";
  id.copy(h.ctx.record.user_id, id.size());
  h.scan();
  const MessageRecord& r = h.ctx.record;
  EXPECT_EQ(r.kind, RecordKind::kUsage);
  EXPECT_EQ(r.corner_number, 0);
  EXPECT_EQ(sjis("料金情報"), r.corner_name);
  EXPECT_STREQ(r.sender, "ABCD0001");
  EXPECT_STREQ(r.extra, "TARO");
  EXPECT_EQ(sjis(kTitle + "\n"), r.title);
  EXPECT_EQ(r.stamp.second, 59);
  EXPECT_EQ(r.message_number, 1);
  EXPECT_EQ(r.reply_to, 0);
  EXPECT_EQ(r.body_position, 0);
  EXPECT_EQ(r.line_count, 6);
  EXPECT_STREQ(r.user_id, "WXYZ0002");
  EXPECT_EQ(h.ctx.state.section_mode, SectionMode::Usage);
}

// Lines that do not begin with a space count and are re-read, but from
// line 2 on they are not written.
TEST(UsageLinesTest, LinesWithoutSpaceCountedButNotWritten) {
  const Lines body = {"明細", " A", "B", "　C", "", " D"};
  Harness h(capture(Lines{kUsageLine} + body + Lines{"~"}), options_from("-V -S -F"));
  h.scan();
  EXPECT_EQ(h.file_bytes(), virtual_header(7) + capture({kUsageLine, "明細", " A", " D"}));
  Harness p(capture(Lines{kUsageLine} + body + Lines{"~"}), options_from("-S -F"));
  p.scan();
  EXPECT_EQ(p.file_bytes(), board_header("  7") + capture({" A", " D"}));
}

// "~" at the start of any line, or ユーザー利用情報, ends the statement.
TEST(UsageLinesTest, Terminators) {
  for (const char* end : {"~", "~~~~", "ユーザー利用情報を表示します"}) {
    SCOPED_TRACE(end);
    Harness h(capture({kUsageLine, " A", " B", end, " C"}), options_from("-T"));
    h.scan();
    EXPECT_EQ(h.console_bytes(), board_header("  3"));
  }
}

// No line before the terminator: only the usage line is re-read.
TEST(UsageLinesTest, NoLineBeforeTerminator) {
  const Lines lines = {kUsageLine, "~"};
  Harness v(capture(lines), options_from("-V -S -F"));
  v.scan();
  EXPECT_EQ(v.file_bytes(), virtual_header(1) + capture({kUsageLine}));
  Harness p(capture(lines), options_from("-S -F"));
  p.scan();
  EXPECT_EQ(p.file_bytes(), board_header("  1"));
}

// The end of the log inside a statement writes the record with the lines
// read so far, and the run ends.
TEST(UsageLinesTest, EndOfLogInsideStatement) {
  {
    Harness h(capture({kUsageLine, " A", " 接続料金            (10分)    100円"}),
              options_from("-V -F"));
    h.scan();
    EXPECT_EQ(h.console_bytes(), virtual_header(3));
    EXPECT_EQ(h.file_bytes(), virtual_header(3) + capture({kUsageLine, " A"}) +
                                  "\r\n" + capture({" 接続料金            (10分)    100円"}));
  }
  {
    Harness h(capture({kUsageLine}), options_from("-S -F"));
    h.scan();
    EXPECT_EQ(h.file_bytes(), board_header("  1"));
  }
}

// A terminator that is itself a usage line starts a statement of its own
// when the scan reads it again after a copy; without a copy it is not
// read again.
TEST(UsageLinesTest, TerminatorThatIsUsageLine) {
  const std::string second =
      "~  ご利用実績  ID:EFGH0003  HANAKO (7)              94-06-30 12:00:00";
  ASSERT_EQ(sjis(second).size(), 69u);
  const Lines lines = {kUsageLine, " A", second, " B", "~"};
  const std::string second_header =
      crlf(sjis("@@@INFO,0,料金情報,EFGH0003,HANAKO,94/06/30,12:00\n@@@1,0,2," +
                second.substr(3) + "\n"));
  {
    Harness h(capture(lines), options_from("-V -F"));
    h.scan();
    EXPECT_EQ(h.console_bytes(), virtual_header(2) + second_header);
  }
  {
    Harness h(capture(lines), options_from("-V"));
    h.scan();
    EXPECT_EQ(h.console_bytes(), virtual_header(2));
  }
}

// ---- The usage line ----

TEST(UsageLineTest, ExtraField) {
  struct Case {
    const char* after_id;  // columns 26 on, up to the date at 52
    const char* extra;     // what the virtual header shows
  };
  const Case cases[] = {
      {"  TARO (5)                ", "TARO"},
      // No ")" with a space three bytes before it: the rest of the line.
      {"  TARO(5)                 ", "TARO(5)                 94-05-31 23:59:59\n"},
      // A tab stops the search before the ")".
      {"  TA\tO (5)                ", "TA\tO (5)                94-05-31 23:59:59\n"},
      // The first ")" that qualifies decides.
      {"  X)Y (1) (2)             ", "X)Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after_id);
    const std::string usage_line =
        "~  ご利用実績  ID:ABCD0001" + std::string(c.after_id) + "94-05-31 23:59:59";
    ASSERT_EQ(sjis(usage_line).size(), 69u);
    Harness h(capture({usage_line, "~"}), options_from("-V"));
    h.scan();
    EXPECT_EQ(h.console_bytes(),
              crlf(sjis("@@@INFO,0,料金情報,ABCD0001," + std::string(c.extra) +
                        ",94/05/31,23:59\n@@@1,0,1," + usage_line.substr(3) + "\n")));
  }
}

// Without six numbers at column 52 no record is made; the mode is Usage
// and the scan goes on with the line after the usage line.
TEST(UsageLineTest, DateWithoutSixNumbers) {
  struct Case {
    std::string usage_line;
    std::vector<int> fields;  // year, month, day, hour, minute, second after
  };
  const std::string head = "~  ご利用実績  ID:ABCD0001  TARO (5)                ";
  const Case cases[] = {
      {head + "94-05-31 23:59", {94, 5, 31, 23, 59, 7}},
      // Read two digits wide, "1994" gives the year 19 and no month.
      {head + "1994-05-31 23:59:59", {19, 2, 3, 4, 5, 7}},
      // Too short to hold a date at column 52.
      {"~  ご利用実績  ID:ABCD0001  TARO (5)", {1, 2, 3, 4, 5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usage_line);
    Harness h(capture({c.usage_line, select("5"), " A", "~"}), options_from("-A -F"));
    MessageRecord& r = h.ctx.record;
    r.stamp.year = 1;
    r.stamp.month = 2;
    r.stamp.day = 3;
    r.stamp.hour = 4;
    r.stamp.minute = 5;
    r.stamp.second = 7;
    h.scan();
    EXPECT_EQ(h.console_bytes(), "");
    EXPECT_EQ(h.file_bytes(), "");
    EXPECT_EQ(h.ctx.state.section_mode, SectionMode::Usage);
    EXPECT_EQ(h.ctx.state.selected_corner, 5);
    EXPECT_EQ((std::vector<int>{r.stamp.year, r.stamp.month, r.stamp.day, r.stamp.hour, r.stamp.minute, r.stamp.second}),
              c.fields);
  }
}

// A usage line longer than the scan's 81 bytes: the rest of it is one of
// the statement's lines, and the copy reads the whole line at once.
TEST(UsageLineTest, UsageLineLongerThanScanRead) {
  const std::string long_line = kUsageLine + "  " + std::string(29, '*');
  ASSERT_EQ(sjis(long_line).size(), 100u);
  Harness h(capture({long_line, " A", "~"}), options_from("-V -F"));
  h.scan();
  // The title is the first 81 bytes from column 3, without a line end.
  const std::string header =
      crlf(sjis("@@@INFO,0,料金情報,ABCD0001,TARO,94/05/31,23:59\n@@@1,0,3,")) +
      sjis(long_line).substr(3, 78);
  EXPECT_EQ(h.console_bytes(), header);
  EXPECT_EQ(h.file_bytes(), header + capture({long_line, " A"}));
}

// In JSON Lines the statement's text is every line after its usage line,
// also when the usage line is longer than the scan's read: the rest of
// that line is still the usage line's.  Its fields are its own.
TEST(UsageJsonTest, TextIsEveryLineAfterTheUsageLine) {
  const std::string long_line = kUsageLine + std::string(40, ' ') + "あいう";
  for (const std::string& usage : {kUsageLine, long_line}) {
    SCOPED_TRACE(usage.size());
    Harness h(capture(Lines{usage, "", " A", "明細", " B", "", "~"}), options_from("--json -S -F"));
    h.scan();
    const std::string& file = h.file_bytes();
    EXPECT_NE(file.find("\"user_id\":\"ABCD0001\",\"user_name\":\"TARO\",\"body\":\" A\\n明細\\n B\\n\""),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("\"title\""), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace tolvane

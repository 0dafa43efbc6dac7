#include "output/emitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "output/output.h"
#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "io/line_reader.h"
#include "io/text_writer.h"
#include "testing/capture_fixture.h"
#include "testing/records.h"
#include "testing/scan_harness.h"
#include "testing/screen_lines.h"

namespace tolvane {
namespace {

using testing::capture;
using testing::crlf;
using testing::Harness;
using testing::kMessage123;
using testing::kReceivedList;
using testing::kUsageLine;
using testing::Lines;
using testing::options_from;
using testing::set_date;
using testing::sjis;

// The byte offset at which line `index` (from 0) of `log` begins.
Position line_start(std::string_view log, int index) {
  Position at = 0;
  for (int i = 0; i < index; ++i) {
    std::size_t end = log.find('\n', static_cast<std::size_t>(at));
    at = static_cast<Position>(end + 1);
  }
  return at;
}

// The lines `first` to `last` of `lines`, as they stand in the capture.
std::string lines_of(const Lines& lines, std::size_t first, std::size_t last) {
  return capture(Lines(lines.begin() + first, lines.begin() + last + 1));
}

// The texts that a record refers to; they must outlive the emit.
struct Texts {
  std::string corner_name;
  std::string sender;
  std::string title;
};

// Message 123 of corner 3, the usual sample.
void fill_corner_message(MessageRecord& r, Texts& t) {
  t.corner_name = sjis("フリートーク");
  t.sender = "ABCD0001";
  t.title = sjis("こんにちは\n");
  r.kind = RecordKind::kCorner;
  r.corner_number = 3;
  r.corner_name = t.corner_name.c_str();
  r.sender = t.sender.c_str();
  r.extra = " ";
  set_date(r, 94, 5, 14, 21, 7, 45);
  r.message_number = 123;
  r.reply_to = 0;
  r.line_count = 7;
  r.title = t.title.c_str();
}

// The comment on it, message 130.
void fill_comment(MessageRecord& r, Texts& t) {
  fill_corner_message(r, t);
  t.sender = "EFGH0003";
  t.title = sjis("Re:#123 こんにちは\n");
  r.sender = t.sender.c_str();
  r.title = t.title.c_str();
  set_date(r, 94, 5, 15, 8, 30, 2);
  r.message_number = 130;
  r.reply_to = 123;
}

// A mail to the user WXYZ0002, with its stamp for a number.
void fill_mail(MessageRecord& r, Texts& t) {
  t.title = sjis("会合のご案内\n");
  r.kind = RecordKind::kMail;
  r.corner_name = "";
  r.sender = "ABCD0001";
  r.extra = " ";
  set_date(r, 94, 5, 14, 21, 7, 33);
  r.message_number = 5142107;
  r.line_count = 4;
  r.title = t.title.c_str();
  std::string_view id = "WXYZ0002";
  id.copy(r.user_id, id.size());
}

// The usage line from column 3, as the capture takes its title.
const std::string kUsageTitle = kUsageLine.substr(3) + "\n";

// A usage statement.
void fill_usage(MessageRecord& r, Texts& t) {
  t.corner_name = sjis("料金情報");
  t.title = sjis(kUsageTitle);
  r.kind = RecordKind::kUsage;
  r.corner_number = 0;
  r.corner_name = t.corner_name.c_str();
  r.sender = "ABCD0001";
  r.extra = "TARO";
  set_date(r, 94, 5, 31, 23, 59, 59);
  r.message_number = 1;
  r.line_count = 7;
  r.title = t.title.c_str();
}

// A mail like it with a sender shorter than 8 bytes and no user ID.
void fill_short_sender(MessageRecord& r, Texts& t) {
  fill_mail(r, t);
  t.title = sjis("件名\n");
  r.corner_name = "X";
  r.sender = "AB";
  set_date(r, 94, 1, 2, 3, 4, 5);
  r.message_number = 1020304;
  r.line_count = 3;
  r.title = t.title.c_str();
  std::ranges::fill(r.user_id, '\0');
}

// The same as a corner message, which the board layout prints.
void fill_short_sender_message(MessageRecord& r, Texts& t) {
  fill_short_sender(r, t);
  r.kind = RecordKind::kCorner;
}

// ---- Headers, byte for byte ----

// Each record's header on the console: the count it shows is one less
// than the capture counted.  A usage statement gets the board layout
// without -V, the virtual format with it, and neither prints the seconds.
// Short texts are padded to 8 bytes in the PC-VAN layouts only; an empty
// user ID prints as eight spaces.
TEST(EmitHeaderTest, LayoutOfEachRecord) {
  struct Row {
    const char* what;
    void (*fill)(MessageRecord&, Texts&);
    SectionMode mode;
    const char* flags;
    std::string console;  // UTF-8, with LF line ends
  };
  const Row rows[] = {
      {"board layout of a corner message", fill_corner_message, SectionMode::Corner, "",
       "#123/123　フリートーク\n"
       "★タイトル (ABCD0001)  94/ 5/14  21: 7  (  6)\n"
       "こんにちは\n"
       "★内容\n"},
      {"comment variant, the reply number right-aligned", fill_comment, SectionMode::Corner, "",
       "#130/130　フリートーク\n"
       "★タイトル (EFGH0003)  94/ 5/15   8:30  (  6)\n"
       "Re:#123 こんにちは\n"
       "★内容" +
           std::string(57, ' ') + "123へのコメント\n"},
      {"virtual format of a comment", fill_comment, SectionMode::Corner, "-V",
       "@@@Board,3,フリートーク,EFGH0003, ,94/05/15,08:30\n"
       "@@@130,123,6,Re:#123 こんにちは\n"},
      {"mail layout with its stamp", fill_mail, SectionMode::Mail, "",
       "#05142107         94/05/14    21:07:33\n"
       "\n"
       "発信者：ABCD0001  ＊不明＊\n"
       "受信者：WXYZ0002  あなた\n"
       "\n"
       "文書名：会合のご案内\n"},
      {"usage statement, board layout", fill_usage, SectionMode::Usage, "-T",
       "#1/1　料金情報\n"
       "★タイトル (ABCD0001)  94/ 5/31  23:59  (  6)\n" +
           kUsageTitle + "★内容\n"},
      {"usage statement, virtual format", fill_usage, SectionMode::Usage, "-V",
       "@@@INFO,0,料金情報,ABCD0001,TARO,94/05/31,23:59\n"
       "@@@1,0,6," + kUsageTitle},
      {"short sender, mail layout", fill_short_sender, SectionMode::Mail, "",
       "#01020304         94/01/02    03:04:05\n"
       "\n"
       "発信者：AB        ＊不明＊\n"
       "受信者：          あなた\n"
       "\n"
       "文書名：件名\n"},
      {"short sender, board layout", fill_short_sender_message, SectionMode::Corner, "",
       "#1020304/1020304　X\n"
       "★タイトル (AB      )  94/ 1/ 2   3: 4  (  2)\n"
       "件名\n"
       "★内容\n"},
      {"short sender, virtual format", fill_short_sender, SectionMode::Mail, "-V",
       "@@@Mail,0,X,AB, ,94/01/02,03:04\n"
       "@@@1020304,0,2,件名\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Harness h("", options_from(row.flags));
    Texts t;
    row.fill(h.ctx.record, t);
    const int counted = h.ctx.record.line_count;
    h.ctx.state.section_mode = row.mode;
    emit_record(h.ctx);
    EXPECT_EQ(h.console_bytes(), crlf(sjis(row.console)));
    EXPECT_EQ(h.file_bytes(), "");
    EXPECT_EQ(h.ctx.record.line_count, counted - 1);
  }
}

// ---- Bodies ----

// A corner message as displayed, preceded by its list; body_position is
// the header line (index 1), five lines follow the empty line, and the
// terminator is index 8: the capture counted 7.
const std::vector<std::string> kDisplayed = {
    kReceivedList,
    kMessage123,
    "",
    "はじめまして。",
    "よろしくお願いします。",
    "",
    "ABCD0001",
    "以上",
    kReceivedList,
    "00124  94-05-14 22:00:00 EFGH0003  次の話題",
};

struct BodyCase {
  const char* flags;
  bool virtual_format;
  bool header_to_console;
  bool body_to_console;
  bool to_file;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.flags; }

class EmitBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(EmitBodyTest, CopiesLinesByFormatAndOptions) {
  const BodyCase& c = GetParam();
  const std::string log = capture(kDisplayed);
  Harness h(log, options_from(c.flags));
  Texts t;
  fill_corner_message(h.ctx.record, t);
  h.ctx.state.section_mode = SectionMode::Corner;
  h.ctx.record.body_position = line_start(log, 1);
  // The capture has read up to and including the terminator.
  const Position after_terminator = line_start(log, 9);
  ASSERT_TRUE(h.reader.seek(after_terminator));

  emit_record(h.ctx);

  const std::string header =
      c.virtual_format
          ? crlf(sjis("@@@Board,3,フリートーク,ABCD0001, ,94/05/14,21:07\n"
                      "@@@123,0,6,こんにちは\n"))
          : crlf(sjis("#123/123　フリートーク\n"
                      "★タイトル (ABCD0001)  94/ 5/14  21: 7  (  6)\n"
                      "こんにちは\n"
                      "★内容\n"));
  // Six lines are re-read, the header line and the five after it; the
  // PC-VAN format drops the first two.
  const std::string body = c.virtual_format ? lines_of(kDisplayed, 1, 6)
                                            : lines_of(kDisplayed, 3, 6);
  const bool copies = c.body_to_console || c.to_file;
  EXPECT_EQ(h.console_bytes(), (c.header_to_console ? header : "") +
                                   (c.body_to_console ? body : ""));
  EXPECT_EQ(h.file_bytes(), c.to_file ? header + body : "");
  // After a copy the scan reads on from the message's last line, which
  // brings it and the terminator back; without one it goes on after the
  // terminator.
  EXPECT_EQ(h.reader.tell(), copies ? line_start(log, 7) : after_terminator);
}

INSTANTIATE_TEST_SUITE_P(
    EmitOptions, EmitBodyTest,
    ::testing::Values(BodyCase{"-T", false, true, false, false},
                      BodyCase{"-F", false, true, false, true},
                      BodyCase{"-A", false, true, true, false},
                      BodyCase{"-A -F", false, true, true, true},
                      BodyCase{"-S -F", false, false, false, true},
                      BodyCase{"-S", false, false, false, false},
                      BodyCase{"-V", true, true, false, false},
                      BodyCase{"-V -F", true, true, false, true},
                      BodyCase{"-V -A", true, true, true, false},
                      BodyCase{"-V -S -F", true, false, false, true}));

// A mail read after the read-mail prompt: the virtual format leaves out
// the prompt at line 1 but counts it; the same prompt further down is an
// ordinary line.
TEST(EmitBodyRulesTest, VirtualFormatDropsReadMailPromptAtLineOne) {
  const std::vector<std::string> lines = {
      "00012  94-05-14 21:07:33 ABCD0001  会合のご案内",
      "このメールを読みますか ( Y/N ) ? Y",
      "",
      "来週の会合は中止です。",
      "このメールを読みますか ( Y/N ) ? Y",
      "このメールを削除しますか ( Y/N ) ? N",
  };
  const std::string log = capture(lines);
  const std::string title = sjis("会合のご案内\n");
  Harness h(log, options_from("-V -S -F"));
  MessageRecord& r = h.ctx.record;
  r.kind = RecordKind::kMail;
  r.corner_name = "M";
  r.sender = "ABCD0001";
  r.extra = " ";
  r.message_number = 5142107;
  r.line_count = 6;
  r.title = title.c_str();
  r.body_position = 0;
  h.ctx.state.section_mode = SectionMode::Mail;
  emit_record(h.ctx);
  EXPECT_EQ(h.file_bytes(),
            crlf("@@@Mail,0,M,ABCD0001, ,00/00/00,00:00\n@@@5142107,0,5,") +
                sjis("会合のご案内\r\n") + lines_of(lines, 0, 0) +
                lines_of(lines, 2, 4));
}

// With a count of 2 or less on entry only the header line can be re-read.
TEST(EmitBodyRulesTest, SmallCounts) {
  struct Case {
    int entry;
    const char* shown;  // the board layout's count field
    bool rereads_header_line;
  };
  const Case cases[] = {{2, "(  1)", true}, {1, "(  0)", false}, {0, "( -1)", false}};
  const std::string log = capture(kDisplayed);
  for (const Case& c : cases) {
    for (bool virtual_format : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "entry " << c.entry << " virtual "
                                        << virtual_format);
      Harness h(log, options_from(virtual_format ? "-V -S -F" : "-S -F"));
      Texts t;
      fill_corner_message(h.ctx.record, t);
      h.ctx.record.line_count = c.entry;
      h.ctx.state.section_mode = SectionMode::Corner;
      h.ctx.record.body_position = line_start(log, 1);
      const Position caller_left = line_start(log, 3);
      ASSERT_TRUE(h.reader.seek(caller_left));

      emit_record(h.ctx);

      EXPECT_EQ(h.ctx.record.line_count, c.entry - 1);
      const std::string count = std::to_string(c.entry - 1);
      const std::string header =
          virtual_format
              ? crlf(sjis("@@@Board,3,フリートーク,ABCD0001, ,94/05/14,21:07\n"
                          "@@@123,0," + count + ",こんにちは\n"))
              : crlf(sjis("#123/123　フリートーク\n"
                          "★タイトル (ABCD0001)  94/ 5/14  21: 7  " +
                          std::string(c.shown) + "\nこんにちは\n★内容\n"));
      const std::string body =
          virtual_format && c.rereads_header_line ? lines_of(kDisplayed, 1, 1) : "";
      EXPECT_EQ(h.file_bytes(), header + body);
      EXPECT_EQ(h.reader.tell(),
                c.rereads_header_line ? line_start(log, 2) : caller_left);
    }
  }
}

// A log that ends before the count is used up ends the copy: the last
// line is not written twice.
TEST(EmitBodyRulesTest, ReReadThatMeetsEndOfLogStops) {
  const std::vector<std::string> lines = {"junk", "00123  94-05-14 21:07:45 ABCD0001  X",
                                          "", "last line"};
  const std::string log = capture(lines);
  Harness h(log, options_from("-V -S -F"));
  Texts t;
  fill_corner_message(h.ctx.record, t);
  h.ctx.record.line_count = 10;
  h.ctx.state.section_mode = SectionMode::Corner;
  h.ctx.record.body_position = line_start(log, 1);
  emit_record(h.ctx);
  EXPECT_EQ(h.file_bytes(),
            crlf(sjis("@@@Board,3,フリートーク,ABCD0001, ,94/05/14,21:07\n"
                      "@@@123,0,9,こんにちは\n")) +
                lines_of(lines, 1, 3));
  EXPECT_EQ(h.reader.tell(), static_cast<Position>(log.size()));
}

// A usage statement: from line 2 on only lines that begin with a space are
// written, and a line with "(" at column 31 or 21 or "L" at column 9 gets
// an empty line in front.
const std::vector<std::string> kStatement = {
    // 0: the usage line; columns 9, 21 and 31 hold none of the marks.
    kUsageLine,
    // 1: kept in the virtual format although it does not begin with a space.
    "利用明細",
    // 2: does not begin with a space: dropped.
    "別紙参照",
    // 3: "(" at column 21.
    " 接続料金            (10分)    100円",
    // 4: "(" at column 31.
    " パケット料金                  (1024)  50円",
    // 5: "L" at column 9.
    " 通信料  LINE-A",
    // 6: the second byte of キ (0x83 0x4C) is "L" at column 9.
    " 1234567キ",
    // 7: too short for column 9, though the bytes of the line before it
    // may still stand there in a buffer.
    " ab",
    "~",
};

TEST(EmitUsageBodyTest, ColumnsOfTheMarks) {
  // The fixture's lines must hold the marks exactly where the cases say.
  const std::string l3 = sjis(kStatement[3]);
  const std::string l4 = sjis(kStatement[4]);
  const std::string l5 = sjis(kStatement[5]);
  const std::string l6 = sjis(kStatement[6]);
  ASSERT_EQ(l3[21], '(');
  ASSERT_EQ(l4[31], '(');
  ASSERT_NE(l4[21], '(');
  ASSERT_EQ(l5[9], 'L');
  ASSERT_EQ(l6.size(), 10u);
  ASSERT_EQ(l6[9], 'L');
  const std::string l0 = sjis(kStatement[0]);
  ASSERT_EQ(l0.size(), 69u);
  ASSERT_NE(l0[9], 'L');
  ASSERT_NE(l0[21], '(');
  ASSERT_NE(l0[31], '(');
}

TEST(EmitUsageBodyTest, WritesLinesByUsageRules) {
  const std::string log = capture(kStatement);
  const std::string name = sjis("料金情報");
  const std::string title = sjis(kStatement[0].substr(3) + "\n");
  for (bool virtual_format : {false, true}) {
    SCOPED_TRACE(virtual_format ? "virtual" : "PC-VAN");
    Harness h(log, options_from(virtual_format ? "-V -S -F" : "-S -F"));
    MessageRecord& r = h.ctx.record;
    r.kind = RecordKind::kUsage;
    r.corner_name = name.c_str();
    r.sender = "ABCD0001";
    r.extra = "TARO";
    r.stamp.year = 94;
    r.stamp.month = 5;
    r.stamp.day = 31;
    r.stamp.hour = 23;
    r.stamp.minute = 59;
    r.message_number = 1;
    r.line_count = 9;  // the usage line, 7 lines, and one for the terminator
    r.title = title.c_str();
    r.body_position = 0;
    h.ctx.state.section_mode = SectionMode::Usage;
    emit_record(h.ctx);

    const std::string header =
        virtual_format
            ? crlf(sjis("@@@INFO,0,料金情報,ABCD0001,TARO,94/05/31,23:59\n@@@1,0,8,")) +
                  lines_of(kStatement, 0, 0).substr(3)
            : crlf(sjis("#1/1　料金情報\n★タイトル (ABCD0001)  94/ 5/31  23:59  (  8)\n")) +
                  lines_of(kStatement, 0, 0).substr(3) + crlf(sjis("★内容\n"));
    const std::string blocks = "\r\n" + lines_of(kStatement, 3, 3) + "\r\n" +
                               lines_of(kStatement, 4, 4) + "\r\n" +
                               lines_of(kStatement, 5, 5) + "\r\n" +
                               lines_of(kStatement, 6, 6) + lines_of(kStatement, 7, 7);
    const std::string body =
        virtual_format ? lines_of(kStatement, 0, 1) + blocks : blocks;
    EXPECT_EQ(testing::utf8(h.file_bytes()), testing::utf8(header + body));
    EXPECT_EQ(h.reader.tell(), line_start(log, 8));
  }
}

}  // namespace
}  // namespace tolvane

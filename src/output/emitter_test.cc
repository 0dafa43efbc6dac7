#include "output/emitter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "output/output.h"
#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "io/line_reader.h"
#include "io/text_writer.h"
#include "testing/capture_fixture.h"
#include "testing/scan_harness.h"

namespace tolvane {
namespace {

using testing::capture;
using testing::crlf;
using testing::sjis;
using testing::Harness;
using testing::capture_of;
using testing::options_from;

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
std::string lines_of(const std::vector<std::string>& lines, std::size_t first,
                     std::size_t last) {
  std::string text;
  for (std::size_t i = first; i <= last; ++i) text += sjis(lines[i]) + "\r\n";
  return text;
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
  r.kind = "Board";
  r.corner_number = 3;
  r.corner_name = t.corner_name.c_str();
  r.sender = t.sender.c_str();
  r.extra = " ";
  r.year = 94;
  r.month = 5;
  r.day = 14;
  r.hour = 21;
  r.minute = 7;
  r.second = 45;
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
  r.day = 15;
  r.hour = 8;
  r.minute = 30;
  r.second = 2;
  r.message_number = 130;
  r.reply_to = 123;
}

// ---- Headers, byte for byte ----

TEST(EmitHeaderTest, BoardLayoutOfCornerMessage) {
  Harness h("");
  Texts t;
  fill_corner_message(h.ctx.record, t);
  h.ctx.state.section_mode = SectionMode::Corner;
  emit_record(h.ctx);
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("#123/123　フリートーク\n"
                      "★タイトル (ABCD0001)  94/ 5/14  21: 7  (  6)\n"
                      "こんにちは\n"
                      "★内容\n")));
  EXPECT_EQ(h.file_bytes(), "");
  EXPECT_EQ(h.ctx.record.line_count, 6);
}

TEST(EmitHeaderTest, CommentVariantRightAlignsReplyNumber) {
  Harness h("");
  Texts t;
  fill_comment(h.ctx.record, t);
  h.ctx.state.section_mode = SectionMode::Corner;
  emit_record(h.ctx);
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("#130/130　フリートーク\n"
                      "★タイトル (EFGH0003)  94/ 5/15   8:30  (  6)\n"
                      "Re:#123 こんにちは\n"
                      "★内容" +
                      std::string(57, ' ') + "123へのコメント\n")));
}

TEST(EmitHeaderTest, VirtualFormatOfComment) {
  Harness h("", options_from("-V"));
  Texts t;
  fill_comment(h.ctx.record, t);
  h.ctx.state.section_mode = SectionMode::Corner;
  emit_record(h.ctx);
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("@@@Board,3,フリートーク,EFGH0003, ,94/05/15,08:30\n"
                      "@@@130,123,6,Re:#123 こんにちは\n")));
}

TEST(EmitHeaderTest, MailLayoutWithStamp) {
  Harness h("");
  MessageRecord& r = h.ctx.record;
  const std::string title = sjis("会合のご案内\n");
  r.kind = "Mail";
  r.corner_name = "";
  r.sender = "ABCD0001";
  r.extra = " ";
  r.year = 94;
  r.month = 5;
  r.day = 14;
  r.hour = 21;
  r.minute = 7;
  r.second = 33;
  r.message_number = 5142107;
  r.line_count = 4;
  r.title = title.c_str();
  std::string_view id = "WXYZ0002";
  id.copy(r.user_id, id.size());
  h.ctx.state.section_mode = SectionMode::Mail;
  emit_record(h.ctx);
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("#05142107         94/05/14    21:07:33\n"
                      "\n"
                      "発信者：ABCD0001  ＊不明＊\n"
                      "受信者：WXYZ0002  あなた\n"
                      "\n"
                      "文書名：会合のご案内\n")));
}

// A usage statement gets the board layout without -V, the virtual format
// with it; neither prints the seconds.
TEST(EmitHeaderTest, UsageStatementLayouts) {
  const std::string name = sjis("料金情報");
  const std::string title =
      sjis("ご利用実績  ID:ABCD0001  TARO (5)                94-05-31 23:59:59\n");
  for (bool virtual_format : {false, true}) {
    Harness h("", options_from(virtual_format ? "-V" : "-T"));
    MessageRecord& r = h.ctx.record;
    r.kind = "INFO";
    r.corner_number = 0;
    r.corner_name = name.c_str();
    r.sender = "ABCD0001";
    r.extra = "TARO";
    r.year = 94;
    r.month = 5;
    r.day = 31;
    r.hour = 23;
    r.minute = 59;
    r.second = 59;
    r.message_number = 1;
    r.line_count = 7;
    r.title = title.c_str();
    h.ctx.state.section_mode = SectionMode::Usage;
    emit_record(h.ctx);
    const std::string title_line =
        "ご利用実績  ID:ABCD0001  TARO (5)                94-05-31 23:59:59\n";
    EXPECT_EQ(h.console_bytes(),
              crlf(sjis(virtual_format
                            ? "@@@INFO,0,料金情報,ABCD0001,TARO,94/05/31,23:59\n"
                              "@@@1,0,6," + title_line
                            : "#1/1　料金情報\n"
                              "★タイトル (ABCD0001)  94/ 5/31  23:59  (  6)\n" +
                                  title_line + "★内容\n")))
        << "virtual_format " << virtual_format;
  }
}

// Short texts are padded to 8 bytes in the PC-VAN layouts only; an empty
// user ID prints as eight spaces.
TEST(EmitHeaderTest, ShortSenderAndEmptyUserId) {
  const std::string title = sjis("件名\n");
  auto fill = [&](MessageRecord& r) {
    r.kind = "Mail";
    r.corner_name = "X";
    r.sender = "AB";
    r.extra = " ";
    r.year = 94;
    r.month = 1;
    r.day = 2;
    r.hour = 3;
    r.minute = 4;
    r.second = 5;
    r.message_number = 1020304;
    r.line_count = 3;
    r.title = title.c_str();
  };
  {
    Harness h("");
    fill(h.ctx.record);
    h.ctx.state.section_mode = SectionMode::Mail;
    emit_record(h.ctx);
    EXPECT_EQ(h.console_bytes(),
              crlf(sjis("#01020304         94/01/02    03:04:05\n"
                        "\n"
                        "発信者：AB        ＊不明＊\n"
                        "受信者：          あなた\n"
                        "\n"
                        "文書名：件名\n")));
  }
  {
    Harness h("");
    fill(h.ctx.record);
    h.ctx.state.section_mode = SectionMode::Corner;
    emit_record(h.ctx);
    EXPECT_EQ(h.console_bytes(),
              crlf(sjis("#1020304/1020304　X\n"
                        "★タイトル (AB      )  94/ 1/ 2   3: 4  (  2)\n"
                        "件名\n"
                        "★内容\n")));
  }
  {
    Harness h("", options_from("-V"));
    fill(h.ctx.record);
    h.ctx.state.section_mode = SectionMode::Mail;
    emit_record(h.ctx);
    EXPECT_EQ(h.console_bytes(),
              crlf(sjis("@@@Mail,0,X,AB, ,94/01/02,03:04\n"
                        "@@@1020304,0,2,件名\n")));
  }
}

// ---- Bodies ----

// A corner message as displayed, preceded by its list; body_position is
// the header line (index 1), five lines follow the empty line, and the
// terminator is index 8: the capture counted 7.
const std::vector<std::string> kDisplayed = {
    "番号  　受信日　 受信時   送信者    タイトル",
    "00123  94-05-14 21:07:45 ABCD0001  こんにちは",
    "",
    "はじめまして。",
    "よろしくお願いします。",
    "",
    "ABCD0001",
    "以上",
    "番号  　受信日　 受信時   送信者    タイトル",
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
  const std::string log = capture_of(kDisplayed);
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
  const std::string log = capture_of(lines);
  const std::string title = sjis("会合のご案内\n");
  Harness h(log, options_from("-V -S -F"));
  MessageRecord& r = h.ctx.record;
  r.kind = "Mail";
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
  const std::string log = capture_of(kDisplayed);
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
  const std::string log = capture_of(lines);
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
    "~  ご利用実績  ID:ABCD0001  TARO (5)                94-05-31 23:59:59",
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
  const std::string log = capture_of(kStatement);
  const std::string name = sjis("料金情報");
  const std::string title = sjis(kStatement[0].substr(3) + "\n");
  for (bool virtual_format : {false, true}) {
    SCOPED_TRACE(virtual_format ? "virtual" : "PC-VAN");
    Harness h(log, options_from(virtual_format ? "-V -S -F" : "-S -F"));
    MessageRecord& r = h.ctx.record;
    r.kind = "INFO";
    r.corner_name = name.c_str();
    r.sender = "ABCD0001";
    r.extra = "TARO";
    r.year = 94;
    r.month = 5;
    r.day = 31;
    r.hour = 23;
    r.minute = 59;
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

// Displayed messages from the list header to the terminator, run through
// the scan so that the hand-over is the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scan/context.h"
#include "testing/capture_fixture.h"
#include "testing/records.h"
#include "testing/scan_harness.h"
#include "testing/screen_lines.h"

namespace tolvane {
namespace {

using testing::board_header;
using testing::capture;
using testing::crlf;
using testing::Harness;
using testing::kCommandHelp;
using testing::kCornerMenu;
using testing::kDeleteMailPrompt;
using testing::kDownloadPrompt;
using testing::kFileList;
using testing::kMailMenu;
using testing::kMessage123;
using testing::kReadMailPrompt;
using testing::kReceivedList;
using testing::kSentList;
using testing::kTitleList;
using testing::Lines;
using testing::operator+;
using testing::options_from;
using testing::select;
using testing::sjis;

const std::string kDeleteMail = kDeleteMailPrompt + "N";

// The corner menu with corners 1 and 2, corner `selected` chosen, and the
// message list shown.
Lines corner_list(std::string_view selected) {
  return {kCornerMenu, "　１．雑談", "　２．技術", "", select(selected), kReceivedList};
}

// ---- Fields of the record ----

TEST(CaptureMailTest, StampAndCornerWhateverCornerWasSelected) {
  Lines lines = corner_list("2") +
                Lines{kMailMenu, kReceivedList,
                      "00012  94-05-14 21:07:33 ABCD0001  会合のご案内", "",
                      "来週の会合は中止です。", kDeleteMail};
  Harness h(capture(lines), options_from("-T"));
  h.scan();
  const MessageRecord& r = h.ctx.record;
  EXPECT_EQ(r.message_number, 5142107);
  EXPECT_EQ(r.corner_number, 0);
  EXPECT_EQ(sjis("メール"), r.corner_name);
  EXPECT_EQ(h.ctx.state.selected_corner, 0);
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("#05142107         94/05/14    21:07:33\n"
                      "\n"
                      "発信者：ABCD0001  ＊不明＊\n"
                      "受信者：          あなた\n"
                      "\n"
                      "文書名：会合のご案内\n")));
}

// A mail read after the read-mail prompt: the prompt stands between the
// header line and the empty line, so the copy, which counts from the
// header line, ends one line earlier; the virtual format leaves the prompt
// out.
TEST(CaptureMailTest, MailShownAfterReadMailPrompt) {
  const std::string header_line = "00012  94-05-14 21:07:33 ABCD0001  会合のご案内";
  const std::string prompt = kReadMailPrompt + "Y";
  const Lines lines = {kMailMenu, kReceivedList, header_line, prompt, "", "一行目", "二行目",
                       "三行目", kDeleteMail};
  Harness v(capture(lines), options_from("-V -S -F"));
  v.scan();
  EXPECT_EQ(v.file_bytes(),
            crlf(sjis("@@@Mail,0,メール,ABCD0001, ,94/05/14,21:07\n"
                      "@@@5142107,0,4,会合のご案内\n" +
                      header_line + "\n\n一行目\n")));
  Harness p(capture(lines), options_from("-S -F"));
  p.scan();
  EXPECT_EQ(p.file_bytes(), crlf(sjis("#05142107         94/05/14    21:07:33\n"
                                      "\n"
                                      "発信者：ABCD0001  ＊不明＊\n"
                                      "受信者：          あなた\n"
                                      "\n"
                                      "文書名：会合のご案内\n"
                                      "\n"
                                      "一行目\n")));
}

TEST(CaptureMailTest, CornerMessageAfterMailHasNoCorner) {
  Lines lines = corner_list("2") +
                Lines{kMailMenu, kReceivedList,
                      "00012  94-05-14 21:07:33 ABCD0001  会合のご案内", "",
                      "来週の会合は中止です。", kDeleteMail, kCornerMenu, kReceivedList,
                      kMessage123, "", "本文", kReceivedList};
  Harness h(capture(lines), options_from("-S"));
  h.scan();
  EXPECT_EQ(h.ctx.record.kind, RecordKind::kCorner);
  EXPECT_EQ(h.ctx.record.corner_number, 0);
  EXPECT_EQ(sjis("＊不明＊"), h.ctx.record.corner_name);
}

struct CornerCase {
  Lines menu;             // the corner menu and what follows it up to the list
  int corner_number;
  const char* corner_name;
};

TEST(CaptureCornerTest, CornerFromSelectionAndTitleTable) {
  const CornerCase cases[] = {
      {corner_list("2"), 2, "技術"},
      {corner_list("1"), 1, "雑談"},
      // Beyond the highest corner of the menu, or no corner at all.
      {corner_list("3"), 0, "＊不明＊"},
      {corner_list("0"), 0, "＊不明＊"},
      {corner_list("-1"), 0, "＊不明＊"},
      // Corners 1 and 3 listed: 2 is a corner with an empty name.
      {{kCornerMenu, "　１．雑談", "　３．趣味", "", select("2"), kReceivedList},
       2, ""},
      // " ) = G" leaves the names but no number names a corner.
      {{kCornerMenu, "　１．雑談", "　２．技術", "", select("G"), select("2"),
        kReceivedList},
       0, "＊不明＊"},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.menu[4] + (c.menu.size() > 6 ? " " + c.menu[5] : ""));
    Harness h(capture(c.menu + Lines{kMessage123, "", "本文", kReceivedList}),
              options_from("-T"));
    h.scan();
    EXPECT_EQ(h.ctx.record.corner_number, c.corner_number);
    EXPECT_EQ(h.console_bytes(),
              board_header("123", c.corner_name, "  2", "こんにちは"));
  }
}

TEST(CaptureCornerTest, NoReplySearchWithoutTracking) {
  Harness h(capture(corner_list("1") +
                Lines{"00123  94-05-14 21:07:45 ABCD0001  RE#120 こんにちは", "", "本文",
                      kReceivedList}),
            options_from("-T"));
  h.ctx.record.reply_to = 55;  // left from an earlier message
  h.scan();
  EXPECT_EQ(h.ctx.record.reply_to, 0);
  EXPECT_EQ(h.console_bytes(), board_header("123", "雑談", "  2", "RE#120 こんにちは"));
}

TEST(CaptureFileLibraryTest, FieldsOfFileEntry) {
  // Sender at 16 to 23, the file size at 25 to 32, the title from 35.
  const std::string entry = std::string("00007  94-05-14 ") + "ABCD0001" + " " +
                            "   12345" + "  " + "TOOL.LZH RE#3 の改良版";
  Harness h(capture({kFileList, entry, "", "説明文です。", kDownloadPrompt + "N"}),
            options_from("-V"));
  // A time left from an earlier line, and a reply of an earlier message.
  h.ctx.record.stamp.hour = 21;
  h.ctx.record.stamp.minute = 7;
  h.ctx.record.stamp.second = 45;
  h.ctx.record.reply_to = 77;
  h.scan();
  const MessageRecord& r = h.ctx.record;
  EXPECT_EQ(h.ctx.state.section_mode, SectionMode::Osl);
  EXPECT_EQ(r.stamp.second, 0);
  EXPECT_EQ(r.reply_to, 0);
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("@@@OSL,0,＊不明＊,ABCD0001,   12345,94/05/14,00:00\n"
                      "@@@7,0,2,TOOL.LZH RE#3 の改良版\n")));
}

// Numbers beyond 16 bits and negative ones are kept as shown, in the
// header and in the reply search.  With a 16-bit number both replies would
// be refused (70000 would be 4464, -1234 would be 64302).
TEST(CaptureCornerTest, MessageNumbersHeldWhole) {
  struct Case {
    const char* shown;
    std::int32_t number;
    const char* title;
    int reply;
  };
  const Case cases[] = {{"70000", 70000, "RE#9900 続き", 9900},
                        {"-1234", -1234, "#8700 続き", 8700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string header_line =
        std::string(c.shown) + "  94-05-14 21:07:45 ABCD0001  " + c.title;
    const Lines lines = corner_list("1") + Lines{header_line, "", "本文", kReceivedList};
    const std::string number = std::to_string(c.number);
    const std::string reply = std::to_string(c.reply);

    Harness v(capture(lines), options_from("-V"));
    v.scan();
    EXPECT_EQ(v.ctx.record.message_number, c.number);
    EXPECT_EQ(v.ctx.record.reply_to, c.reply);
    EXPECT_EQ(v.console_bytes(),
              crlf(sjis("@@@Board,1,雑談,ABCD0001, ,94/05/14,21:07\n@@@" + number + "," +
                        reply + ",2," + c.title + "\n")));

    Harness p(capture(lines), options_from("-R"));
    p.scan();
    EXPECT_EQ(p.console_bytes(),
              crlf(sjis("#" + number + "/" + number +
                        "　雑談\n★タイトル (ABCD0001)  94/ 5/14  21: 7  (  2)\n" +
                        c.title + "\n★内容" + std::string(60 - reply.size(), ' ') +
                        reply + "へのコメント\n")));
  }
}

TEST(CaptureFileLibraryTest, NumberHeldWhole) {
  Harness h(capture({kFileList, "70000  94-05-14 ABCD0001    12345  A.LZH", "", "x",
             kDownloadPrompt + "N"}),
            options_from("-T"));
  h.scan();
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("#70000/70000　＊不明＊\n★タイトル (ABCD0001)  94/ 5/14   0: 0  (  2)\n"
                      "A.LZH\n★内容\n")));
}

// A header line that ends before the title: the sender runs to the line
// end, line feed included, and the title is empty.
TEST(CaptureCornerTest, ShortHeaderLine) {
  const std::string header_line = "00123  94-05-14 21:07:45 ABCD";
  ASSERT_EQ(header_line.size() + 1, 30u);
  Harness h(capture(corner_list("1") + Lines{header_line, "", "本文", kReceivedList}),
            options_from("-T"));
  h.scan();
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("#123/123　雑談\n★タイトル (ABCD\n   )  94/ 5/14  21: 7  (  2)\n"
                      "★内容\n")));
}

// ---- Where the message ends ----

const std::string kTerminators[] = {
    kReceivedList, kSentList, kFileList, kTitleList, kDeleteMail, kDownloadPrompt + "N",
};

// A mark or terminator right after the empty line means the message was
// not shown: no record, and the line itself is not looked at again, while
// the one after it is.
TEST(CaptureEndTest, MarkOrTerminatorAsFirstLineGivesNoRecord) {
  Lines firsts = {kCommandHelp, kCornerMenu};
  for (const std::string& t : kTerminators) firsts.push_back(t);
  for (const std::string& first : firsts) {
    SCOPED_TRACE(first);
    Harness h(capture({kMailMenu, kReceivedList, "00012  94-05-14 21:07:33 ABCD0001  件名", "",
               first, select("5"), "本文", kDeleteMail}),
              options_from("-A -F"));
    h.scan();
    EXPECT_EQ(h.console_bytes(), "");
    EXPECT_EQ(h.file_bytes(), "");
    EXPECT_EQ(h.ctx.state.section_mode, SectionMode::Mail);
    EXPECT_EQ(h.ctx.state.selected_corner, 5);
  }
}

TEST(CaptureEndTest, MarksLaterInMessageAreCounted) {
  for (const std::string& mark : {kCommandHelp, kCornerMenu}) {
    SCOPED_TRACE(mark);
    Harness h(capture(corner_list("1") + Lines{kMessage123, "", "一行目", mark, "三行目",
                                       kReceivedList}),
              options_from("-T"));
    h.scan();
    EXPECT_EQ(h.console_bytes(), board_header("123", "雑談", "  4", "こんにちは"));
    EXPECT_EQ(h.ctx.record.line_count, 4);
  }
}

TEST(CaptureEndTest, EachTerminatorEndsMessage) {
  for (const std::string& terminator : kTerminators) {
    SCOPED_TRACE(terminator);
    Harness h(capture(corner_list("1") +
                  Lines{kMessage123, "", "一行目", "二行目", "三行目", terminator}),
              options_from("-T"));
    h.scan();
    // 2 and the three lines; the header shows one less.
    EXPECT_EQ(h.console_bytes(), board_header("123", "雑談", "  4", "こんにちは"));
  }
}

// Lines that begin with a terminator's first character, or with the same
// two bytes, are counted like any other; so are lines with a NUL at their
// start.  The message spans many of the reader's blocks and buffers.
TEST(CaptureEndTest, LinesThatOnlyBeginLikeATerminatorAreCounted) {
  const Lines look_alikes = {"番号はあとで", "タイトル一覧は明日", "このメールを読みますか", "ダウンロード済み",
                      "この他にも", std::string(2, '\0') + "番号", "タ", "こ"};
  for (int repeat : {1, 3000}) {
    SCOPED_TRACE(repeat);
    Lines lines = corner_list("1") + Lines{kMessage123, ""};
    for (int i = 0; i < repeat; ++i) lines = lines + look_alikes;
    Harness h(capture(lines + Lines{"最後の行", kTerminators[3]}), options_from("-S"));
    h.scan();
    // 2 and the lines up to the terminator, less the one the copy leaves.
    EXPECT_EQ(h.ctx.record.line_count, 2 + repeat * 8 + 1 - 1);
  }
}

// The end of the log while counting writes the record with what was
// counted, and nothing of the log is dispatched after it.
TEST(CaptureEndTest, EndOfLogAfterThreeLines) {
  Harness h(capture(corner_list("1") + Lines{kMessage123, "", "一行目", "二行目", select("2")}),
            options_from("-S -F"));
  h.scan();
  EXPECT_EQ(h.ctx.record.line_count, 4);
  EXPECT_EQ(h.file_bytes(), board_header("123", "雑談", "  4", "こんにちは") +
                                crlf(sjis("一行目\n二行目\n")));
  // The copy stops before the last line, which is not read again.
  EXPECT_EQ(h.ctx.state.selected_corner, 1);
}

TEST(CaptureEndTest, EmptyLineIsLastLineOfLog) {
  Harness h(capture(corner_list("1") + Lines{kMessage123, ""}), options_from("-V -S -F"));
  h.scan();
  EXPECT_EQ(h.file_bytes(),
            crlf(sjis("@@@Board,1,雑談,ABCD0001, ,94/05/14,21:07\n@@@123,0,1,こんにちは\n" +
                      kMessage123 + "\n")));
}

// The count tells the copy whether the lines from line 2 to the last one
// counted are whole lines that end with CR LF, and where they lie; only
// when a copy follows.
TEST(CaptureEndTest, CountNotesPlainLinesForTheCopy) {
  struct Case {
    const char* name;
    std::string middle;  // the line between the first and the last
    const char* options;
    bool plain;
  };
  const Case cases[] = {
      {"CR LF lines", "二行目", "-S -F", true},
      {"no copy", "二行目", "-S", false},
      {"a line with LF only", "二行\n目", "-S -F", false},
      {"a line read in pieces", std::string(400, 'x'), "-V -S -F", false},
      {"a lone CR in a line", "二行\r目", "-A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log =
        capture(corner_list("1") + Lines{kMessage123, "", "一行目", c.middle, "最後の行",
                                            kReceivedList});
    Harness h(log, options_from(c.options));
    h.scan();
    const MessageRecord& r = h.ctx.record;
    EXPECT_EQ(r.lines_plain, c.plain);
    if (c.plain) {
      EXPECT_EQ(r.plain_begin, static_cast<Position>(log.find(sjis("一行目"))));
      EXPECT_EQ(r.plain_end, static_cast<Position>(log.find(sjis("最後の行"))));
    }
  }
}

// Lines are counted as the 384-byte reads deliver them.
TEST(CaptureEndTest, LongLinesCountAsPieces) {
  struct Case {
    std::size_t length;  // bytes before the line feed
    int pieces;
  };
  for (const Case& c : {Case{382, 1}, Case{383, 2}, Case{766, 3}, Case{800, 3}}) {
    SCOPED_TRACE(c.length);
    const std::string long_line(c.length, 'x');
    Harness h(capture(corner_list("1") + Lines{kMessage123, "", long_line, "short", kReceivedList}),
              options_from("-V -S -F"));
    h.scan();
    EXPECT_EQ(h.ctx.record.line_count, 2 + c.pieces);
    // The copy reads the pieces alike: all but the last counted line.
    EXPECT_EQ(h.file_bytes().substr(0, h.file_bytes().find('\n') + 1),
              "@@@Board,1," + sjis("雑談") + ",ABCD0001, ,94/05/14,21:07\r\n");
    EXPECT_NE(h.file_bytes().find(long_line + "\r\n"), std::string::npos);
  }
}

// In the modes without records the header is still taken apart, but no
// line after the empty line is read.
TEST(CaptureModeTest, ModesWithoutRecord) {
  for (SectionMode mode : {SectionMode::None, SectionMode::Login, SectionMode::Usage}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Harness h(capture({kReceivedList, kMessage123, "", select("7"), "本文", kReceivedList}),
              options_from("-A -F"));
    h.ctx.state.section_mode = mode;
    h.ctx.record.sender = "PREV";
    h.ctx.record.title = "TITLE";
    h.ctx.record.line_count = 42;
    h.scan();
    const MessageRecord& r = h.ctx.record;
    EXPECT_EQ(h.console_bytes(), "");
    EXPECT_EQ(h.file_bytes(), "");
    EXPECT_EQ(h.ctx.state.selected_corner, 7);
    EXPECT_EQ(r.kind, RecordKind::kCorner);
    EXPECT_EQ(r.message_number, 123);
    EXPECT_EQ(std::string(r.extra), " ");
    EXPECT_EQ(std::string(r.sender), "PREV");
    EXPECT_EQ(std::string(r.title), "TITLE");
    EXPECT_EQ(r.line_count, 42);
    EXPECT_EQ(std::strlen(h.ctx.state.header_line), 33u);
  }
}

// After a copied record the message's last line and the terminator come
// back to the scan: here a mail menu mark as the last line turns the next
// message into a mail.  Without a copy they are not seen again.
TEST(CaptureRedispatchTest, LastLineAndTerminatorReadAgainAfterCopy) {
  const Lines lines =
      corner_list("1") + Lines{kMessage123, "", "一行目", "二行目", kMailMenu,
                               kReceivedList, "00200  94-05-16 10:00:00 EFGH0003  次のメール",
                               "", "本文", kDeleteMail};
  const std::string first = board_header("123", "雑談", "  4", "こんにちは");
  const std::string first_body = crlf(sjis("一行目\n二行目\n"));
  const std::string as_mail = crlf(sjis("#05161000         94/05/16    10:00:00\n"
                                        "\n"
                                        "発信者：EFGH0003  ＊不明＊\n"
                                        "受信者：          あなた\n"
                                        "\n"
                                        "文書名：次のメール\n"));
  const std::string as_board = crlf(sjis("#200/200　雑談\n"
                                         "★タイトル (EFGH0003)  94/ 5/16  10: 0  (  2)\n"
                                         "次のメール\n★内容\n"));
  struct Row {
    const char* flags;
    std::string console;
    std::string file;
  };
  const Row rows[] = {
      {"-T", first + as_board, ""},
      {"-A", first + first_body + as_mail, ""},
      {"-F", first + as_mail, first + first_body + as_mail},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    Harness h(capture(lines), options_from(row.flags));
    h.scan();
    EXPECT_EQ(h.console_bytes(), row.console);
    EXPECT_EQ(h.file_bytes(), row.file);
  }
}

// ---- JSON Lines: the whole text, read once ----

// A message's text in JSON: the lines between its header's empty line and
// the terminator, without the empty lines around them; a line longer than
// a read comes whole, a NUL is left out and counted, a lone CR stays.
// Read in one piece from the reader's buffer, or again a piece at a time
// when the buffer no longer holds it (small reads), the record is the
// same, on the console with -A as in the file; the scan goes on after the
// terminator either way.
TEST(CaptureJsonTest, WholeTextWhateverTheReader) {
  const std::string long_line = std::string(500, 'x') + "あ";
  const std::string log = capture(Lines{kCornerMenu, kReceivedList, kMessage123, "", "", "first",
                                        long_line, std::string("nul\0here", 8), "lone\rcr", "",
                                        "last", "", "", kReceivedList, kMessage123, "", "again",
                                        kReceivedList});
  const std::string body = "\"body\":\"first\\n" + std::string(500, 'x') +
                           "あ\\nnulhere\\nlone\\rcr\\n\\nlast\\n\"";
  std::string first;
  for (const std::size_t read_size : {1, 7, 64, 300, 4096, 1 << 18}) {
    SCOPED_TRACE(read_size);
    Harness h(log, options_from("--json -A -F"));
    ASSERT_EQ(h.convert(read_size), ConvertResult::kConverted);
    const std::string& file = h.file_bytes();
    EXPECT_EQ(h.console_bytes(), file);
    EXPECT_NE(file.find(body), std::string::npos) << file;
    EXPECT_NE(file.find("\"replaced\":1}\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\"body\":\"again\\n\""), std::string::npos) << file;
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2) << file;
    if (first.empty()) first = file;
    EXPECT_EQ(file, first);
  }
}

}  // namespace
}  // namespace tolvane

// Logins: the login screen, the login time and the announcements, run
// through the scan from the login mark on.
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
using testing::kCurrentLogin;
using testing::kDeleteMailPrompt;
using testing::kMailMenu;
using testing::kPreviousLogin;
using testing::kReceivedList;
using testing::Lines;
using testing::login_screen;
using testing::operator+;
using testing::options_from;
using testing::select;
using testing::sjis;

// Two announcements, a continuation line and the login lines.
const Lines kAnnouncements = {
    "【 1】 システム保守のお知らせ",
    "   5月20日 2時から4時まで停止します。",
    "05/14  ＜新コーナー開設＞",
    kCurrentLogin,
    kPreviousLogin,
};

const std::string kRecords = crlf(sjis(
    "@@@News,0,お知らせ,JH713498, ,94/05/14,21:07\n"
    "@@@1,0,99,システム保守のお知らせ\n"
    "@@@News,0,お知らせ,JH713498, ,94/05/14,00:00\n"
    "@@@1,0,99,＜新コーナー開設＞\n"));

const std::string kSeparator = crlf(sjis("\n番号またはコマンド=\n\n"));

// What the output file gets for them (the separator aside).
std::string example_file_records() {
  return crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/05/14,21:07\n"
                   "@@@1,0,99,システム保守のお知らせ\n"
                   "【 1】 システム保守のお知らせ\n"
                   "   5月20日 2時から4時まで停止します。\n"
                   "@@@News,0,お知らせ,JH713498, ,94/05/14,00:00\n"
                   "@@@1,0,99,＜新コーナー開設＞\n"
                   "05/14  ＜新コーナー開設＞\n" +
                   kCurrentLogin + "\n"));
}

TEST(LoginSampleTest, RecordsToConsoleAndFile) {
  Harness h(capture(login_screen() + kAnnouncements), options_from("-F"));
  h.scan();
  EXPECT_EQ(h.console_bytes(), kRecords);
  EXPECT_EQ(h.file_bytes(), kSeparator + example_file_records());
  const MessageRecord& r = h.ctx.record;
  EXPECT_STREQ(r.user_id, "WXYZ0002");
  EXPECT_EQ(h.ctx.state.section_mode, SectionMode::Login);
  EXPECT_EQ(r.stamp.year, 94);
  // The last line before the previous-login line was no announcement.
  EXPECT_EQ(r.stamp.month, 0);
  EXPECT_EQ(r.stamp.day, 14);
  EXPECT_EQ(r.stamp.hour, 0);
  EXPECT_EQ(sjis(kPreviousLogin + "\n"), h.ctx.state.header_line);
}

TEST(LoginSampleTest, WhereEachOptionSendsTheBlock) {
  struct Case {
    const char* flags;
    std::string console;
    std::string file;
  };
  const std::string all = example_file_records();
  const Case cases[] = {
      {"-T", kRecords, ""},
      {"-A", kSeparator + all, ""},
      {"-S -F", "", kSeparator + all},
      {"-A -F", kSeparator + all, kSeparator + all},
      // Without the PC-VAN format there is no separator; the records are
      // the same two "@@@" lines.
      {"-V -F", kRecords, all},
      {"-V -A", all, ""},
      {"-V -S -F", "", all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Harness h(capture(login_screen() + kAnnouncements), options_from(c.flags));
    h.scan();
    EXPECT_EQ(h.console_bytes(), c.console);
    EXPECT_EQ(h.file_bytes(), c.file);
  }
}

// The scan goes on after the previous-login line, and the ID of the login
// is the recipient of a later mail.
TEST(LoginSampleTest, ScanGoesOnAfterBlock) {
  Harness h(capture(login_screen() + kAnnouncements +
                Lines{kMailMenu, kReceivedList,
                      "00012  94-05-14 21:07:33 ABCD0001  会合のご案内", "", "本文",
                      kDeleteMailPrompt + "N"}),
            options_from("-S -F"));
  h.scan();
  EXPECT_NE(h.file_bytes().find(crlf(sjis("受信者：WXYZ0002  あなた\n"))),
            std::string::npos);
}

// ---- The login screen ----

// Each test of the login screen, failed by a selection prompt in place of
// the line: the block ends, the failing line is not dispatched (it would
// select corner 5), and the line after it is (it selects corner 6).
TEST(LoginScreenTest, FailureAtEachLine) {
  struct Case {
    std::size_t failing;  // index in login_screen() of the line replaced
    bool id_taken;
  };
  const Case cases[] = {{1, false}, {2, false}, {3, false}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Lines lines = login_screen();
    lines.resize(c.failing);
    lines.push_back(select("5"));
    lines.push_back(select("6"));
    lines = lines + kAnnouncements;
    Harness h(capture(lines), options_from("-A -F"));
    std::string_view old_id = "OLDID001";
    old_id.copy(h.ctx.record.user_id, old_id.size());
    h.ctx.state.section_mode = SectionMode::Corner;
    h.ctx.record.body_position = 4321;
    h.scan();
    EXPECT_EQ(h.console_bytes(), "");
    EXPECT_EQ(h.file_bytes(), "");
    EXPECT_STREQ(h.ctx.record.user_id, c.id_taken ? "WXYZ0002" : "OLDID001");
    EXPECT_EQ(h.ctx.state.section_mode, SectionMode::Corner);
    EXPECT_EQ(h.ctx.record.body_position, 4321);
    EXPECT_EQ(h.ctx.state.selected_corner, 6);
  }
}

// Any line whose first byte is below 0x20 is a spacer.
TEST(LoginScreenTest, SpacerIsAnyControlByteFirst) {
  Lines lines = login_screen();
  lines[2] = "\t(tab)";
  Harness h(capture(lines + kAnnouncements), options_from("-T"));
  h.scan();
  EXPECT_EQ(h.console_bytes(), kRecords);
}

TEST(LoginScreenTest, UserIdTakesEightBytes) {
  struct Case {
    const char* shown;
    const char* id;
  };
  const Case cases[] = {
      {"WXYZ0002", "WXYZ0002"},
      {"WXYZ0002 (guest)", "WXYZ0002"},
      // Seven bytes: the line feed is the eighth.
      {"ABCD001", "ABCD001\n"},
      {"", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Harness h(capture(login_screen(c.shown) + kAnnouncements), options_from("-S"));
    h.scan();
    EXPECT_STREQ(h.ctx.record.user_id, c.id);
  }
}

// ---- The current-login line ----

TEST(LoginTimeTest, CurrentLoginLineWithoutSixNumbers) {
  struct Case {
    const char* when;
    int year;
  };
  const Case cases[] = {
      // The year is read two digits wide, so "9" stands where 年 should.
      {"1994年 5月14日 21時07分33秒", 19},
      // Five numbers.
      {"94年 5月14日 21時07分", 94},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // The lines between the password line and the current-login line are
    // read ahead only; the line after the current-login line is scanned.
    Harness h(capture(login_screen() + Lines{"【 1】 お知らせ", select("5"),
                                     "　　　　　今回のログインは　" + std::string(c.when),
                                     select("6"), kPreviousLogin}),
              options_from("-A -F"));
    h.ctx.record.stamp.month = 3;
    h.scan();
    EXPECT_EQ(h.console_bytes(), "");
    EXPECT_EQ(h.file_bytes(), "");
    EXPECT_EQ(h.ctx.record.stamp.year, c.year);
    EXPECT_EQ(h.ctx.record.stamp.month, 3);
    EXPECT_EQ(h.ctx.state.section_mode, SectionMode::Login);
    EXPECT_STREQ(h.ctx.record.user_id, "WXYZ0002");
    EXPECT_EQ(h.ctx.state.selected_corner, 6);
  }
}

// A login without announcements: the separator alone, and nothing at all
// with -V.
TEST(LoginTimeTest, LoginWithoutAnnouncements) {
  const Lines lines = login_screen() + Lines{"ようこそ", kCurrentLogin, kPreviousLogin};
  struct Row {
    const char* flags;
    std::string file;
  };
  for (const Row& row : {Row{"-S -F", kSeparator}, Row{"-V -A -F", ""}}) {
    SCOPED_TRACE(row.flags);
    Harness h(capture(lines), options_from(row.flags));
    h.scan();
    EXPECT_EQ(h.console_bytes(), "");
    EXPECT_EQ(h.file_bytes(), row.file);
  }
}

// ---- Announcements ----

TEST(LoginAnnouncementTest, TitleColumn) {
  struct Case {
    const char* line;
    const char* title;  // of the record
  };
  const Case cases[] = {
      // A space at column 6.
      {"【 1】 保守", "保守"},
      // No gap: the title starts at column 6.
      {"【12】保守", "保守"},
      // Two spaces before "＜" at column 5.
      {"05/14  ＜開設＞", "＜開設＞"},
      // A full-width space at 5 and 6: its second byte stands at 6.
      {"05/14　＜開設＞", "＜開設＞"},
      // One space and "＜" at 5: "＜" begins at 6.
      {"05/14 ＜開設＞", "＜開設＞"},
      // A notice line that ends before the title column: the record's
      // title is empty and has no line end.
      {"【1】", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h(capture(login_screen() + Lines{c.line, kCurrentLogin, kPreviousLogin}),
              options_from("-T"));
    h.scan();
    const bool dated = std::string_view(c.line).substr(0, 3) != "【";
    const std::string when = dated ? "94/05/14,00:00" : "94/05/14,21:07";
    EXPECT_EQ(h.console_bytes(),
              crlf(sjis("@@@News,0,お知らせ,JH713498, ," + when + "\n@@@1,0,99,")) +
                  sjis(c.title) + (std::string_view(c.title).empty() ? "" : "\r\n"));
  }
}

// Dated lines whose date does not read as two numbers with a month are no
// announcements: passed over before the first one, continuation lines
// after it.
TEST(LoginAnnouncementTest, DatedLineWithoutMonth) {
  Harness h(capture(login_screen() + Lines{"00/12  ＜前＞", "ab/cd  ＜前＞", "05-14  ＜前＞",
                                   "【 1】 保守", "00/12  ＜後＞", "ab/cd  ＜後＞",
                                   "05-14  ＜後＞", kCurrentLogin, kPreviousLogin}),
            options_from("-S -F"));
  h.scan();
  EXPECT_EQ(h.file_bytes(),
            kSeparator + crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/05/14,21:07\n"
                                   "@@@1,0,99,保守\n"
                                   "【 1】 保守\n"
                                   "00/12  ＜後＞\n"
                                   "ab/cd  ＜後＞\n"
                                   "05-14  ＜後＞\n" +
                                   kCurrentLogin + "\n")));
}

// A notice line that also holds a dated-line mark keeps the login time,
// since its date does not read from column 0; a dated line with one space
// before "＜" gets its own date and 00:00.
TEST(LoginAnnouncementTest, NoticeLineWithDatedMark) {
  Harness h(capture(login_screen() + Lines{"【1】  ＜連休＞", kCurrentLogin, kPreviousLogin}),
            options_from("-T"));
  h.scan();
  EXPECT_EQ(h.console_bytes(),
            crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/05/14,21:07\n@@@1,0,99,＜連休＞\n")));
  Harness d(capture(login_screen() + Lines{"05/03 ＜連休＞", kCurrentLogin, kPreviousLogin}),
            options_from("-T"));
  d.scan();
  EXPECT_EQ(d.console_bytes(),
            crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/05/03,00:00\n@@@1,0,99,＜連休＞\n")));
}

// A line longer than 81 bytes comes in pieces: the first makes a record
// whose title has no line end, the others are continuation lines.
TEST(LoginAnnouncementTest, LongAnnouncementLine) {
  const std::string notice = "【 1】 " + std::string(93, 'x');
  ASSERT_EQ(sjis(notice).size(), 100u);
  const std::string record1 =
      crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/05/14,21:07\n@@@1,0,99,")) +
      std::string(74, 'x');
  const std::string record2 =
      crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/05/14,21:07\n@@@1,0,99,次\n"));
  Harness h(capture(login_screen() + Lines{notice, "【 2】 次", kCurrentLogin, kPreviousLogin}),
            options_from("-F"));
  h.scan();
  EXPECT_EQ(h.console_bytes(), record1 + record2);
  EXPECT_EQ(h.file_bytes(), kSeparator + record1 + sjis("【 1】 ") + std::string(74, 'x') +
                                std::string(19, 'x') + "\r\n" + record2 +
                                crlf(sjis("【 2】 次\n" + kCurrentLogin + "\n")));
}

// Without a previous-login line the block runs to the end of the log:
// every line after the first announcement is copied, and messages are not
// converted.
TEST(LoginAnnouncementTest, NoPreviousLoginLine) {
  const Lines after = {kMailMenu, kReceivedList,
                       "00012  94-05-14 21:07:33 ABCD0001  会合のご案内", "", "本文",
                       kDeleteMailPrompt + "N", "06/01  ＜来月＞"};
  Harness h(capture(login_screen() + Lines{"【 1】 保守", kCurrentLogin} + after), options_from("-F"));
  h.scan();
  std::string copied = capture(after);
  // The last line is a dated line: a record of its own, before its copy.
  const std::string last = capture({"06/01  ＜来月＞"});
  copied.resize(copied.size() - last.size());
  const std::string record1 =
      crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/05/14,21:07\n@@@1,0,99,保守\n"));
  const std::string record2 =
      crlf(sjis("@@@News,0,お知らせ,JH713498, ,94/06/01,00:00\n@@@1,0,99,＜来月＞\n"));
  EXPECT_EQ(h.console_bytes(), record1 + record2);
  EXPECT_EQ(h.file_bytes(), kSeparator + record1 + crlf(sjis("【 1】 保守\n" + kCurrentLogin + "\n")) +
                                copied + record2 + last);
}

// A previous-login line before the current-login line ends the
// announcements at once; the lines after it are scanned as usual.
TEST(LoginAnnouncementTest, PreviousLoginLineFirst) {
  Harness h(capture(login_screen() + Lines{kPreviousLogin, "【 1】 保守", kCurrentLogin, select("4")}),
            options_from("-A -F"));
  h.scan();
  EXPECT_EQ(h.console_bytes(), kSeparator);
  EXPECT_EQ(h.file_bytes(), kSeparator);
  EXPECT_EQ(h.ctx.state.selected_corner, 4);
}

// As JSON Lines each announcement is one line, without the separator;
// the console's lines have no body.  A body is the announcement's own
// lines: not its title line again, not the current-login line, which
// belongs to the login.  One that the end of the log ends is whole too.
// The ids are FNV-1a 64 of "announcement", the title, the date that a
// dated line shows (none for a notice) and the text, worked out apart.
TEST(LoginJsonTest, AnnouncementsAsJsonLines) {
  const std::string first =
      R"({"kind":"announcement","date":"1994-05-14T21:07:33+09:00","title":"システム保守のお知らせ")";
  const std::string second =
      R"({"kind":"announcement","date":"1994-05-14T00:00:00+09:00","title":"＜新コーナー開設＞")";
  const std::string first_body = R"(,"body":"   5月20日 2時から4時まで停止します。\n")";
  const std::string second_body = R"(,"body":"")";
  const std::string first_end =
      R"(,"id":"ca19c41fb0735144","log":"capture.log","offset":85,"replaced":0})" "\n";
  const std::string second_end =
      R"(,"id":"a5de19e70eb99239","log":"capture.log","offset":155,"replaced":0})" "\n";
  Harness h(capture(login_screen() + kAnnouncements), options_from("--json -F"));
  h.scan();
  EXPECT_EQ(h.console_bytes(), first + first_end + second + second_end);
  EXPECT_EQ(h.file_bytes(), first + first_body + first_end + second + second_body + second_end);

  Harness ended(capture(login_screen() + Lines{"【 1】 保守", kCurrentLogin}),
                options_from("--json -S -F"));
  ended.scan();
  ended.out.finish();
  EXPECT_EQ(ended.console_bytes(), "");
  EXPECT_EQ(ended.file_bytes(),
            R"({"kind":"announcement","date":"1994-05-14T21:07:33+09:00","title":"保守",)"
            R"("body":"","id":"8cebe6972e85c142","log":"capture.log","offset":85,"replaced":0})" "\n");
}

}  // namespace
}  // namespace tolvane

#include "output/json_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/capture_fixture.h"
#include "testing/records.h"

namespace tolvane {
namespace {

using ::tolvane::testing::set_date;
using ::tolvane::testing::sjis;

// The hand-written records that the schema test also validates; each is
// found by its log name.
std::string sample_record(std::string_view log_name) {
  std::ifstream in(std::string(TOLVANE_EXAMPLES_DIR) + "/../records/valid.jsonl");
  const std::string key = "\"log\":\"" + std::string(log_name) + "\"";
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(key) != std::string::npos) return line + "\n";
  }
  ADD_FAILURE() << "no sample record for " << log_name;
  return {};
}

// A record's texts in Shift JIS, kept alive for the record that points at
// them.
struct Texts {
  std::string sender, extra, corner_name, title;
  void point(MessageRecord& r) const {
    r.sender = sender.c_str();
    r.extra = extra.c_str();
    r.corner_name = corner_name.c_str();
    r.title = title.c_str();
  }
};

struct Case {
  std::string log_name;  // UTF-8; the record is given it in Shift JIS
  Texts texts;  // UTF-8, converted before use
  std::function<void(MessageRecord&)> fill;
  std::string stamp_text;
  Position offset;
  std::function<void(JsonRecord&, std::string&)> body;  // none: no body
};

std::string json_line(const Case& c) {
  const Texts texts{sjis(c.texts.sender), sjis(c.texts.extra), sjis(c.texts.corner_name),
                    sjis(c.texts.title)};
  MessageRecord record;
  texts.point(record);
  c.fill(record);
  record.stamp_text = c.stamp_text;
  JsonRecord json;
  std::string out;
  json.begin(out, record, record.title);
  if (c.body) {
    json.open_body(out);
    c.body(json, out);
  }
  const std::string log_name = sjis(c.log_name);
  json.end(out, {log_name, c.offset});
  return out;
}

// The body in the pieces a copy writes: text-mode lines, or raw CR LF runs.
auto text_lines(std::vector<std::string> lines) {
  return [lines](JsonRecord& json, std::string& out) {
    for (const std::string& line : lines) json.text(out, sjis(line), false);
  };
}
auto raw_lines(std::string utf8) {
  return [utf8](JsonRecord& json, std::string& out) { json.text(out, sjis(utf8), true); };
}

// The expected lines are worked out by hand; each id is FNV-1a 64 of its
// key, worked out apart from the program (tests/records/ids.py).
TEST(JsonRecordTest, RecordsOfEveryKind) {
  const Case cases[] = {
      {"corner-message.log",
       {"ABCD0001", " ", "フリートーク", "こんにちは\n"},
       [](MessageRecord& r) {
         r.kind = RecordKind::kCorner;
         r.corner_number = 3;
         set_date(r, 94, 5, 14, 21, 7, 45);
         r.message_number = 123;
       },
       "94-05-14 21:07:45", 4096,
       raw_lines("こんにちは、皆さん。\r\n\r\n週末の集まりの件です。\r\n以上\r\n")},
      {"day1.log",
       {"EFGH0003", " ", "フリートーク", "Re:#123 こんにちは\n"},
       [](MessageRecord& r) {
         r.kind = RecordKind::kCorner;
         r.corner_number = 3;
         set_date(r, 94, 5, 15, 8, 30, 2);
         r.message_number = 130;
         r.reply_to = 123;
       },
       "94-05-15 08:30:02 ", 20480, text_lines({"line one\n", "line two\n"})},
      // A mail's number is the one its list shows, not the stamp that
      // the log format prints.
      {"mail.log",
       {"ABCD0001", " ", "メール", "会合のご案内\n"},
       [](MessageRecord& r) {
         r.kind = RecordKind::kMail;
         set_date(r, 94, 5, 14, 21, 7, 33);
         r.message_number = 5142107;
         r.shown_number = 12;
         std::memcpy(r.user_id, "WXYZ0002", 9);
       },
       "94-05-14 21:07:33", 0, text_lines({"来週の会合は\n", "午後七時からです。\n"})},
      // Before the first login there is no recipient; the console's
      // titles-only record has no body.
      {"mail-before-login.log",
       {"ABCD0001", " ", "メール", "新年\n"},
       [](MessageRecord& r) {
         r.kind = RecordKind::kMail;
         set_date(r, 5, 1, 2, 3, 4, 5);
         r.message_number = 1020304;
         r.shown_number = 1;
       },
       "05-01-02 03:04:05", 77, nullptr},
      {"library.log",
       {"IJKL0004", "   12345", "ソフトウェア", "tool.lzh 便利な道具\n"},
       [](MessageRecord& r) {
         r.kind = RecordKind::kFile;
         r.corner_number = 5;
         set_date(r, 94, 6, 1, 0, 0, 0);
         r.message_number = 42;
       },
       "94-06-01", 123456, text_lines({"圧縮ファイルです。\n"})},
      {"usage.log",
       {"ABCD0001", "TARO", "料金情報", "ご利用実績  ID:ABCD0001\n"},
       [](MessageRecord& r) {
         r.kind = RecordKind::kUsage;
         set_date(r, 94, 5, 31, 23, 59, 59);
         r.message_number = 1;
         std::memcpy(r.user_id, "WXYZ0002", 9);
       },
       "94-05-31 23:59:59\r\n", 8192, text_lines({" 基本料金 100円\n", "\n 合計 (税込) 100円\n"})},
      {"news.log",
       {"JH713498", " ", "お知らせ", "システム休止のお知らせ\n"},
       [](MessageRecord& r) {
         r.kind = RecordKind::kAnnouncement;
         set_date(r, 94, 5, 14, 21, 7, 0);
         r.message_number = 1;
       },
       "", 512, text_lines({" 5月20日は休止します。\n"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_name);
    EXPECT_EQ(json_line(c), sample_record(c.log_name));
  }
}

// Escapes, bytes that are no Shift JIS, a NUL (left out and counted), a
// character cut between two pieces, a control byte, a corner that the
// scan did not know, a log name in Shift JIS and an offset beyond 32 bits.
TEST(JsonRecordTest, BrokenTextStaysValidJson) {
  const Case broken{
      "壊れた.log",
      {"ZZZZ9999", " ", "＊不明＊", ""},
      [](MessageRecord& r) {
        r.kind = RecordKind::kCorner;
        r.title = "say \"hi\" \\ \x1B[0m\x85\x40\n";
        set_date(r, 99, 12, 31, 23, 59, 59);
        r.message_number = 7;
      },
      "99-12-31 23:59:59", Position{1} << 31,
      [](JsonRecord& json, std::string& out) {
        json.text(out, "tab\there\n", false);
        json.text(out, std::string_view("cut\0after\n", 10), false);
        json.text(out, "\x82", false);
        json.text(out, "\xA0 end\n", false);
        json.text(out, "x\rY\r\n", true);
        json.text(out, "\x7F\x82\n", false);
      }};
  EXPECT_EQ(json_line(broken), sample_record("壊れた.log"));
}

// The line may go out piece by piece: what each call adds, written out
// and cleared, makes the same line.
TEST(JsonRecordTest, PiecesWrittenBetweenCallsMakeTheSameLine) {
  MessageRecord record;
  record.kind = RecordKind::kAnnouncement;
  record.title = "t\n";
  std::string whole;
  std::string written;
  std::string piece;
  JsonRecord a;
  JsonRecord b;
  a.begin(whole, record, record.title);
  b.begin(piece, record, record.title);
  a.open_body(whole);
  b.open_body(piece);
  for (std::string_view part : {"\x82", "\xA0\n", ""}) {
    a.text(whole, part, false);
    written += piece;
    piece.clear();
    b.text(piece, part, false);
  }
  a.end(whole, {"x.log", 0});
  b.end(piece, {"x.log", 0});
  written += piece;
  EXPECT_EQ(written, whole);
}

// A name that the system gave in UTF-8 stays as it is.
TEST(JsonRecordTest, LogNameInUtf8StaysAsItIs) {
  MessageRecord record;
  record.kind = RecordKind::kAnnouncement;
  JsonRecord json;
  std::string out;
  json.begin(out, record, "");
  json.end(out, {"日記/\"1\".log", 0});
  EXPECT_NE(out.find(",\"log\":\"日記/\\\"1\\\".log\","), std::string::npos) << out;
}

// An announcement without a line of text; its stamp, all zero, is no date
// and is kept as it was read.  The id is FNV-1a 64 of "announcement",
// 0x1F, 0x1F, 0x1F (an empty title, no stamp shown, no text).
TEST(JsonRecordTest, EmptyBodyIsAnEmptyString) {
  MessageRecord record;
  record.kind = RecordKind::kAnnouncement;
  JsonRecord json;
  std::string out;
  json.begin(out, record, "");
  json.open_body(out);
  json.text(out, "", false);
  json.end(out, {"a.log", 3});
  EXPECT_EQ(out,
            "{\"kind\":\"announcement\",\"date_shown\":\"00-00-00 00:00:00\",\"title\":\"\","
            "\"body\":\"\",\"id\":\"fa92cddd7ae4090d\",\"log\":\"a.log\",\"offset\":3,\"replaced\":0}\n");
}

TEST(JsonRecordTest, TwoDigitYearsPivotAtSeventy) {
  const std::pair<int, int> years[] = {{0, 2000}, {5, 2005}, {69, 2069}, {70, 1970}, {94, 1994},
                                       {99, 1999}};
  for (const auto& [two_digit, full] : years) {
    EXPECT_EQ(full_year(two_digit), full) << two_digit;
  }
}

// Every day of every month of the hundred years that two digits stand
// for, and the days just beyond, against the calendar of <chrono>; then
// the times.
TEST(JsonRecordTest, RealDatesAreThoseOfTheCalendar) {
  for (int year = 0; year <= 99; ++year) {
    for (int month = 0; month <= 13; ++month) {
      for (int day = 0; day <= 32; ++day) {
        const Stamp stamp{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                          static_cast<std::int16_t>(day), 12, 0, 0};
        const std::chrono::year_month_day date{std::chrono::year(full_year(year)),
                                               std::chrono::month(static_cast<unsigned>(month)),
                                               std::chrono::day(static_cast<unsigned>(day))};
        ASSERT_EQ(is_real_date(stamp), date.ok()) << year << "-" << month << "-" << day;
      }
    }
  }
  // Leap years by hand: 2000 is one, 1900 lies outside the two digits.
  EXPECT_TRUE(is_real_date({0, 2, 29, 0, 0, 0}));
  EXPECT_TRUE(is_real_date({96, 2, 29, 0, 0, 0}));
  EXPECT_FALSE(is_real_date({94, 2, 29, 0, 0, 0}));
  EXPECT_FALSE(is_real_date({94, 2, 30, 0, 0, 0}));
  EXPECT_FALSE(is_real_date({-1, 5, 14, 0, 0, 0}));
  EXPECT_FALSE(is_real_date({100, 5, 14, 0, 0, 0}));
  const Stamp times[] = {{94, 5, 14, 24, 0, 0}, {94, 5, 14, 23, 60, 0}, {94, 5, 14, 23, 59, 60},
                         {94, 5, 14, -1, 0, 0}, {94, 5, 14, 0, -1, 0}, {94, 5, 14, 0, 0, -1}};
  for (const Stamp& t : times) EXPECT_FALSE(is_real_date(t)) << t.hour << ":" << t.minute;
  EXPECT_TRUE(is_real_date({94, 5, 14, 23, 59, 59}));
}

// A stamp that is no date keeps the screen's spelling, or what was read
// where no line spells it; the date is then left out.
TEST(JsonRecordTest, StampThatIsNoDateIsKeptAsShown) {
  struct Case {
    Stamp stamp;
    std::string_view shown;
    std::string_view field;
  };
  const Case cases[] = {
      {{94, 99, 99, 99, 99, 99}, "94-99-99 99:99:99", "\"date_shown\":\"94-99-99 99:99:99\""},
      {{94, 2, 30, 0, 0, 0}, "94-02-30", "\"date_shown\":\"94-02-30\""},
      {{94, 0, 5, 0, 0, 0}, "", "\"date_shown\":\"94-00-05 00:00:00\""},
      {{-1, -12, 100, 123, -5, 60}, "", "\"date_shown\":\"-1--12-100 123:-5:60\""},
      {{94, 2, 28, 0, 0, 0}, "94-02-28", "\"date\":\"1994-02-28T00:00:00+09:00\""},
  };
  for (const Case& c : cases) {
    MessageRecord record;
    record.kind = RecordKind::kFile;
    record.stamp = c.stamp;
    record.stamp_text = c.shown;
    JsonRecord json;
    std::string out;
    json.begin(out, record, "");
    EXPECT_NE(out.find(c.field), std::string::npos) << out;
    EXPECT_EQ(out.find("\"date\":") != std::string::npos, is_real_date(c.stamp)) << out;
  }
}

// What a record's id is made of: two sessions' copies of a message agree
// whatever the log's name and the menu's number; messages that differ in
// what the screens show do not.
TEST(JsonRecordTest, IdIsMadeOfWhatTheScreensShow) {
  auto id_of = [](const std::function<void(MessageRecord&)>& change,
                  std::string_view text = "") {
    MessageRecord r;
    r.kind = RecordKind::kMail;
    r.sender = "ABCD0001";
    r.title = "t\n";
    r.corner_name = "c";
    r.corner_number = 3;
    r.message_number = 5;
    r.shown_number = 5;
    r.stamp_text = "94-05-14 21:07:33";
    std::memcpy(r.user_id, "WXYZ0002", 9);
    change(r);
    JsonRecord json;
    std::string out;
    json.begin(out, r, r.title);
    json.text(out, text, false);
    json.end(out, {"any.log", 99});
    const std::size_t at = out.find("\"id\":\"");
    return out.substr(at + 6, RecordId::kDigits);
  };
  const auto same = [](MessageRecord&) {};
  const std::string mail = id_of(same);
  EXPECT_EQ(id_of([](MessageRecord& r) { r.body_position = 12345; }), mail);
  EXPECT_EQ(id_of([](MessageRecord& r) { r.message_number = 6; }), mail);  // the stamp
  EXPECT_NE(id_of([](MessageRecord& r) { r.title = "u\n"; }), mail);
  EXPECT_NE(id_of([](MessageRecord& r) { r.sender = "ABCD0002"; }), mail);
  EXPECT_NE(id_of([](MessageRecord& r) { r.stamp_text = "94-05-14 21:07:34"; }), mail);

  const auto corner = [](MessageRecord& r) { r.kind = RecordKind::kCorner; };
  const std::string message = id_of(corner);
  EXPECT_EQ(id_of([&](MessageRecord& r) { corner(r), r.corner_number = 7; }), message);
  EXPECT_EQ(id_of([&](MessageRecord& r) { corner(r), r.title = "u\n"; }), message);
  EXPECT_NE(id_of([&](MessageRecord& r) { corner(r), r.corner_name = "d"; }), message);
  EXPECT_NE(id_of([&](MessageRecord& r) { corner(r), r.message_number = 6; }), message);

  // Two announcements of one day differ by their text.
  const auto news = [](MessageRecord& r) { r.kind = RecordKind::kAnnouncement; };
  EXPECT_EQ(id_of(news, "a\n"), id_of(news, "a\n"));
  EXPECT_NE(id_of(news, "a\n"), id_of(news, "b\n"));
  EXPECT_NE(id_of(news, "a\n"), mail);
}

// The hash itself against the published FNV-1a 64 values.
TEST(JsonRecordTest, IdHashIsFnv1a64) {
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", "cbf29ce484222325"}, {"a", "af63dc4c8601ec8c"}, {"foobar", "85944171f73967e8"}};
  for (const auto& [key, digits] : vectors) {
    RecordId id;
    id.start(key);
    const std::array<char, RecordId::kDigits> got = id.digits();
    EXPECT_EQ(std::string_view(got.data(), got.size()), digits) << key;
  }
}

}  // namespace
}  // namespace tolvane

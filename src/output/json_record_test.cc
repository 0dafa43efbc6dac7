#include "output/json_record.h"

#include <gtest/gtest.h>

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
  RecordKind kind;
  Texts texts;  // UTF-8, converted before use
  std::function<void(MessageRecord&)> fill;
  Position offset;
  std::function<void(JsonRecord&, std::string&)> body;  // none: no body
};

std::string json_line(const Case& c) {
  const Texts texts{sjis(c.texts.sender), sjis(c.texts.extra), sjis(c.texts.corner_name),
                    sjis(c.texts.title)};
  MessageRecord record;
  texts.point(record);
  c.fill(record);
  JsonRecord json;
  std::string out;
  json.begin(out, c.kind, record, record.title);
  if (c.body) c.body(json, out);
  const std::string log_name = sjis(c.log_name);
  json.end(out, {log_name, c.offset});
  return out;
}

// The body in the pieces a copy writes: text-mode lines, or raw CR LF runs.
auto text_lines(std::vector<std::string> lines) {
  return [lines](JsonRecord& json, std::string& out) {
    for (const std::string& line : lines) json.body(out, sjis(line));
  };
}
auto raw_lines(std::string utf8) {
  return [utf8](JsonRecord& json, std::string& out) { json.body_raw(out, sjis(utf8)); };
}

TEST(JsonRecordTest, RecordsOfEveryKind) {
  const Case cases[] = {
      {"corner-message.log", RecordKind::kCorner,
       {"ABCD0001", " ", "フリートーク", "こんにちは\n"},
       [](MessageRecord& r) {
         r.kind = "Board";
         r.corner_number = 3;
         set_date(r, 94, 5, 14, 21, 7, 45);
         r.message_number = 123;
         r.line_count = 6;
       },
       4096,
       raw_lines("こんにちは、皆さん。\r\n\r\n週末の集まりの件です。\r\n以上\r\n")},
      {"day1.log", RecordKind::kCorner,
       {"EFGH0003", " ", "フリートーク", "Re:#123 こんにちは\n"},
       [](MessageRecord& r) {
         r.corner_number = 3;
         set_date(r, 94, 5, 15, 8, 30, 2);
         r.message_number = 130;
         r.reply_to = 123;
         r.line_count = 6;
       },
       20480, text_lines({"line one\n", "line two\n"})},
      {"mail.log", RecordKind::kMail,
       {"ABCD0001", " ", "メール", "会合のご案内\n"},
       [](MessageRecord& r) {
         set_date(r, 94, 5, 14, 21, 7, 33);
         r.message_number = 5142107;
         r.line_count = 5;
         std::memcpy(r.user_id, "WXYZ0002", 9);
       },
       0, text_lines({"来週の会合は\n", "午後七時からです。\n"})},
      // Before the first login there is no recipient; the console's
      // titles-only record has no body.
      {"mail-before-login.log", RecordKind::kMail,
       {"ABCD0001", " ", "メール", "新年\n"},
       [](MessageRecord& r) {
         set_date(r, 5, 1, 2, 3, 4, 5);
         r.message_number = 1020304;
         r.line_count = 2;
       },
       77, nullptr},
      {"library.log", RecordKind::kFile,
       {"IJKL0004", "   12345", "ソフトウェア", "tool.lzh 便利な道具\n"},
       [](MessageRecord& r) {
         r.corner_number = 5;
         set_date(r, 94, 6, 1, 0, 0, 0);
         r.message_number = 42;
         r.line_count = 3;
       },
       123456, text_lines({"圧縮ファイルです。\n"})},
      {"usage.log", RecordKind::kUsage,
       {"ABCD0001", "TARO", "料金情報", "ご利用実績  ID:ABCD0001\n"},
       [](MessageRecord& r) {
         set_date(r, 94, 5, 31, 23, 59, 59);
         r.message_number = 1;
         r.line_count = 4;
         std::memcpy(r.user_id, "WXYZ0002", 9);
       },
       8192, text_lines({" 基本料金 100円\n", "\n 合計 (税込) 100円\n"})},
      {"news.log", RecordKind::kAnnouncement,
       {"JH713498", " ", "お知らせ", "システム休止のお知らせ\n"},
       [](MessageRecord& r) {
         set_date(r, 94, 5, 14, 21, 7, 0);
         r.message_number = 1;
         r.line_count = 99;
       },
       512, text_lines({" 5月20日は休止します。\n"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_name);
    EXPECT_EQ(json_line(c), sample_record(c.log_name));
  }
}

// Escapes, bytes that are no Shift JIS, a NUL that ends a piece, a
// character cut between two pieces, a control byte, a log name in Shift
// JIS and an offset beyond 32 bits.
TEST(JsonRecordTest, BrokenTextStaysValidJson) {
  const Case broken{
      "壊れた.log", RecordKind::kCorner,
      {"ZZZZ9999", " ", "＊不明＊", ""},
      [](MessageRecord& r) {
        r.title = "say \"hi\" \\ \x1B[0m\x85\x40\n";
        set_date(r, 99, 12, 31, 23, 59, 59);
        r.message_number = 7;
        r.line_count = 9;
      },
      Position{1} << 31,
      [](JsonRecord& json, std::string& out) {
        json.body(out, "tab\there\n");
        json.body(out, std::string_view("cut\0after\n", 10));
        json.body(out, "\x82");
        json.body(out, "\xA0 end\n");
        json.body_raw(out, "x\rY\r\n");
        json.body(out, "\x7F\x82");
      }};
  EXPECT_EQ(json_line(broken), sample_record("壊れた.log"));
}

// The line may go out piece by piece: what each call adds, written out
// and cleared, makes the same line.
TEST(JsonRecordTest, PiecesWrittenBetweenCallsMakeTheSameLine) {
  MessageRecord record;
  record.title = "t\n";
  std::string whole;
  std::string written;
  std::string piece;
  JsonRecord a;
  JsonRecord b;
  a.begin(whole, RecordKind::kAnnouncement, record, record.title);
  b.begin(piece, RecordKind::kAnnouncement, record, record.title);
  for (std::string_view part : {"\x82", "\xA0\n", ""}) {
    a.body(whole, part);
    written += piece;
    piece.clear();
    b.body(piece, part);
  }
  a.end(whole, {"x.log", 0});
  b.end(piece, {"x.log", 0});
  written += piece;
  EXPECT_EQ(written, whole);
}

// A name that the system gave in UTF-8 stays as it is.
TEST(JsonRecordTest, LogNameInUtf8StaysAsItIs) {
  MessageRecord record;
  JsonRecord json;
  std::string out;
  json.begin(out, RecordKind::kAnnouncement, record, "");
  json.end(out, {"日記/\"1\".log", 0});
  EXPECT_NE(out.find(",\"log\":\"日記/\\\"1\\\".log\","), std::string::npos) << out;
}

TEST(JsonRecordTest, EmptyBodyIsAnEmptyString) {
  MessageRecord record;
  JsonRecord json;
  std::string out;
  json.begin(out, RecordKind::kAnnouncement, record, "");
  json.body(out, "");
  json.end(out, {"a.log", 3});
  EXPECT_EQ(out,
            "{\"kind\":\"announcement\",\"date\":\"2000-00-00T00:00:00+09:00\",\"title\":\"\","
            "\"body\":\"\",\"log\":\"a.log\",\"offset\":3,\"replaced\":0}\n");
}

TEST(JsonRecordTest, TwoDigitYearsPivotAtSeventy) {
  const std::pair<int, int> years[] = {{0, 2000}, {5, 2005}, {69, 2069}, {70, 1970}, {94, 1994},
                                       {99, 1999}};
  for (const auto& [two_digit, full] : years) {
    EXPECT_EQ(full_year(two_digit), full) << two_digit;
  }
}

// A field that a broken screen gave outside its digits is held to them.
TEST(JsonRecordTest, DateKeepsItsShapeForAnyFieldValues) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::string_view date;
  };
  const Case cases[] = {
      {94, 0, 0, 0, 0, 0, "1994-00-00T00:00:00+09:00"},
      {-1, -12, 100, 123, -5, 60, "2000-00-99T99:00:60+09:00"},
      {1994, 5, 14, 21, 7, 33, "1999-05-14T21:07:33+09:00"},
  };
  for (const Case& c : cases) {
    MessageRecord record;
    set_date(record, c.year, c.month, c.day, c.hour, c.minute, c.second);
    JsonRecord json;
    std::string out;
    json.begin(out, RecordKind::kAnnouncement, record, "");
    EXPECT_NE(out.find("\"date\":\"" + std::string(c.date) + "\""), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tolvane

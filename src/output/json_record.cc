#include "output/json_record.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "output/json_record_escape.h"
#include "output/record_kind.h"

namespace tolvane {
namespace {

// An ID or a column as the screen shows it, without the spaces around it
// and the line end that a short line leaves in it.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \r\n";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// A title up to its first NUL, as the other formats print it, without the
// line end of the line it was taken from.
std::string_view without_line_end(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

// The text of a C string up to its NUL, as the other formats print it.
std::string_view c_text(const char* text) { return text; }

// A name from the command line: kept when it is UTF-8 already, else read
// as code page 932.  Its replacements are not the capture's.
void append_name(std::string_view name, std::string& out) {
  if (is_utf8(name)) {
    append_json_escaped(name, out);
    return;
  }
  Cp932Decoder decoder;
  decoder.decode(name, out, JsonAscii(false));
  decoder.finish(out);
}

// A column of digits alone, as a number; false for anything else.
bool read_count(std::string_view digits, long long& value) {
  if (digits.empty() || digits.size() > 18) return false;
  const std::from_chars_result r =
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && digits[0] != '-';
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

int full_year(int two_digit_year) {
  return two_digit_year >= 70 ? 1900 + two_digit_year : 2000 + two_digit_year;
}

bool is_real_date(const Stamp& s) {
  if (s.year < 0 || s.year > 99 || s.month < 1 || s.month > 12) return false;
  return s.day >= 1 && s.day <= days_in_month(full_year(s.year), s.month) && s.hour >= 0 &&
         s.hour <= 23 && s.minute >= 0 && s.minute <= 59 && s.second >= 0 && s.second <= 59;
}

FileTitle split_file_title(std::string_view title) {
  const std::size_t name = std::min(title.find_first_not_of(' '), title.size());
  const std::size_t gap = std::min(title.find(' ', name), title.size());
  const std::size_t rest = std::min(title.find_first_not_of(' ', gap), title.size());
  return {title.substr(name, gap - name), title.substr(rest)};
}

namespace {

// A record's texts as its JSON fields and its id take them, from the
// screen's bytes: trimmed, the title without its line end (and a file's
// without its name), a corner's name only where the scan knew the corner.
struct RecordTexts {
  RecordTexts(const MessageRecord& r, std::string_view record_title)
      : sender(trimmed(c_text(r.sender))),
        recipient(trimmed(r.user_id)),
        title(without_line_end(record_title)),
        corner_known(r.corner_number != 0),
        corner(corner_known ? c_text(r.corner_name) : std::string_view()),
        number(r.kind == RecordKind::kMail ? r.shown_number : r.message_number) {
    if (has_field(r.kind, kFileFields)) {
      file = split_file_title(title);
      title = file.title;
    }
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    number_text = std::string_view(digits, static_cast<std::size_t>(end - digits));
  }
  RecordTexts(const RecordTexts&) = delete;  // number_text points into digits

  std::string_view sender, recipient, title;
  FileTitle file;
  bool corner_known;
  std::string_view corner;
  long long number;
  char digits[24];
  std::string_view number_text;
};

// The id's key: the kind's name, then the fields that its row names, in
// the order of their bits; the text, when the row names it, comes later.
void start_id(RecordId& id, const MessageRecord& r, const RecordTexts& t) {
  const RecordKind kind = r.kind;
  id.start(kind_info(kind).json_name);
  if (in_id(kind, kNumberField)) id.field(t.number_text);
  if (in_id(kind, kSenderField)) id.field(t.sender);
  if (in_id(kind, kRecipientField)) id.field(t.recipient);
  if (in_id(kind, kTitleField)) id.field(t.title);
  if (in_id(kind, kCornerFields)) id.field(t.corner);
  if (in_id(kind, kFileFields)) id.field(t.file.file_name);
  if (in_id(kind, kUserFields)) id.field(t.sender);
  if (in_id(kind, kStampKey)) id.field(trimmed(r.stamp_text));
  if (in_id(kind, kTextKey)) id.field({});
}

}  // namespace

void JsonRecord::begin(std::string& out, const MessageRecord& r, std::string_view title) {
  decoder_ = Cp932Decoder();
  dropped_nuls_ = 0;
  in_body_ = false;
  const RecordKind kind = r.kind;
  const RecordTexts t(r, title);
  start_id(id_, r, t);
  id_text_ = in_id(kind, kTextKey);

  out += "{\"kind\":\"";
  out += kind_info(kind).json_name;
  out += '"';
  if (has_field(kind, kNumberField)) number_field(out, "number", t.number);
  date_fields(out, r);
  if (has_field(kind, kSenderField)) text_field(out, "sender", t.sender);
  if (has_field(kind, kRecipientField) && !t.recipient.empty()) {
    text_field(out, "recipient", t.recipient);
  }
  if (has_field(kind, kTitleField)) text_field(out, "title", t.title);
  if (has_field(kind, kFileFields)) {
    if (!t.file.file_name.empty()) text_field(out, "file_name", t.file.file_name);
    long long size = 0;
    if (read_count(trimmed(c_text(r.extra)), size)) number_field(out, "file_size", size);
  }
  if (has_field(kind, kCornerFields) && t.corner_known) {
    if (!t.corner.empty()) text_field(out, "corner_name", t.corner);
    number_field(out, "corner_number", r.corner_number);
  }
  if (has_field(kind, kReplyField) && r.reply_to != 0) number_field(out, "reply_to", r.reply_to);
  if (has_field(kind, kUserFields)) {
    text_field(out, "user_id", t.sender);
    const std::string_view name = trimmed(c_text(r.extra));
    if (!name.empty()) text_field(out, "user_name", name);
  }
}

void JsonRecord::open_body(std::string& out) {
  if (in_body_) return;
  in_body_ = true;
  field_name(out, "body");
  out += '"';
}

void JsonRecord::text(std::string& out, std::string_view bytes, bool crlf) {
  if (in_body_) append_text(out, bytes, crlf);
  if (id_text_) id_.text(bytes, crlf);
}

void JsonRecord::end_body(std::string& out) {
  if (!in_body_) return;
  in_body_ = false;
  decoder_.finish(out);
  out += '"';
}

void JsonRecord::end(std::string& out, const RecordOrigin& origin) {
  end_body(out);
  field_name(out, "id");
  out += '"';
  const std::array<char, RecordId::kDigits> id = id_.digits();
  out.append(id.data(), id.size());
  out += '"';
  field_name(out, "log");
  // The same name comes in every record of a run: it is made once.
  if (origin.log_name != name_) {
    name_ = origin.log_name;
    name_json_ = '"';
    append_name(name_, name_json_);
    name_json_ += '"';
  }
  out += name_json_;
  number_field(out, "offset", origin.offset);
  number_field(out, "replaced", static_cast<long long>(decoder_.replaced() + dropped_nuls_));
  out += "}\n";
}

void JsonRecord::text_field(std::string& out, FieldName name, std::string_view cp932) {
  field_name(out, name);
  out += '"';
  append_text(out, cp932, false);
  decoder_.finish(out);
  out += '"';
}

void JsonRecord::number_field(std::string& out, FieldName name, long long value) {
  field_name(out, name);
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, r.ptr);
}

// A real date and time as RFC 3339 gives it, with the service's zone;
// otherwise the stamp as the screen spelled it (or as it was read, where
// no one line spells it), so that nothing passes for a date that is none.
void JsonRecord::date_fields(std::string& out, const MessageRecord& r) {
  const Stamp& s = r.stamp;
  if (is_real_date(s)) {
    // Put digit by digit: with snprintf, a run with --json -S -F took
    // about 5 % longer.
    char date[] = "\"0000-00-00T00:00:00+09:00\"";
    auto put = [&date](std::size_t at, int value) {
      date[at] = static_cast<char>('0' + value / 10);
      date[at + 1] = static_cast<char>('0' + value % 10);
    };
    const int year = full_year(s.year);
    put(1, year / 100);
    put(3, year % 100);
    put(6, s.month);
    put(9, s.day);
    put(12, s.hour);
    put(15, s.minute);
    put(18, s.second);
    field_name(out, "date");
    out.append(date, sizeof date - 1);
    return;
  }
  std::string_view shown = trimmed(r.stamp_text);
  char text[48];
  if (shown.empty()) {
    const int length = std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d", s.year,
                                     s.month, s.day, s.hour, s.minute, s.second);
    shown = std::string_view(text, static_cast<std::size_t>(length));
  }
  text_field(out, "date_shown", shown);
}

// Decodes and escapes a piece; a lead byte at its end waits in the
// decoder for the next piece.
void JsonRecord::append_text(std::string& out, std::string_view cp932, bool crlf) {
  decoder_.decode(cp932, out, JsonAscii(crlf, &dropped_nuls_));
}

}  // namespace tolvane

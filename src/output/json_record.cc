#include "output/json_record.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "output/json_record_escape.h"

namespace tolvane {
namespace {

std::string_view kind_name(RecordKind kind) {
  switch (kind) {
    case RecordKind::kMail: return "mail";
    case RecordKind::kCorner: return "corner";
    case RecordKind::kFile: return "file";
    case RecordKind::kAnnouncement: return "announcement";
    case RecordKind::kUsage: return "usage";
  }
  return "";
}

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

bool has_number(RecordKind kind) { return kind != RecordKind::kAnnouncement; }

bool has_corner(RecordKind kind) {
  return kind == RecordKind::kCorner || kind == RecordKind::kFile || kind == RecordKind::kUsage;
}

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

}  // namespace

int full_year(int two_digit_year) {
  return two_digit_year >= 70 ? 1900 + two_digit_year : 2000 + two_digit_year;
}

void JsonRecord::begin(std::string& out, RecordKind kind, const MessageRecord& record,
                       std::string_view title) {
  decoder_ = Cp932Decoder();
  in_body_ = false;
  out += "{\"kind\":\"";
  out += kind_name(kind);
  out += '"';
  if (has_number(kind)) number_field(out, "number", record.message_number);
  date_field(out, record);
  if (has_number(kind)) text_field(out, "sender", trimmed(c_text(record.sender)));
  if (kind == RecordKind::kMail && !trimmed(record.user_id).empty()) {
    text_field(out, "recipient", trimmed(record.user_id));
  }
  text_field(out, "title", without_line_end(title));
  if (has_corner(kind)) {
    number_field(out, "corner_number", record.corner_number);
    text_field(out, "corner_name", c_text(record.corner_name));
  }
  if (kind == RecordKind::kCorner && record.reply_to != 0) {
    number_field(out, "reply_to", record.reply_to);
  }
  if (has_number(kind)) number_field(out, "line_count", record.line_count);
  if (kind == RecordKind::kFile) text_field(out, "file_size", trimmed(c_text(record.extra)));
  if (kind == RecordKind::kUsage) text_field(out, "user_name", trimmed(c_text(record.extra)));
}

void JsonRecord::body(std::string& out, std::string_view text) {
  open_body(out);
  append_text(out, text.substr(0, text.find('\0')));
}

void JsonRecord::body_raw(std::string& out, std::string_view bytes) {
  open_body(out);
  // Each CR LF is the line end that a text-mode reader gives as LF.
  decoder_.decode(bytes, out, JsonAscii(true));
}

void JsonRecord::end(std::string& out, const RecordOrigin& origin) {
  end_body(out);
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
  number_field(out, "replaced", static_cast<long long>(decoder_.replaced()));
  out += "}\n";
}

void JsonRecord::text_field(std::string& out, FieldName name, std::string_view cp932) {
  field_name(out, name);
  out += '"';
  append_text(out, cp932);
  finish_text(out);
  out += '"';
}

void JsonRecord::number_field(std::string& out, FieldName name, long long value) {
  field_name(out, name);
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, r.ptr);
}

// The date and time with the service's zone, each field held to the
// digits it has on the screen, so that the text keeps its shape whatever
// a broken capture gave.
void JsonRecord::date_field(std::string& out, const MessageRecord& r) {
  char date[] = "\"0000-00-00T00:00:00+09:00\"";
  // Each field is put as two digits at `at`, the year as four.
  auto put = [&date](std::size_t at, int value) {
    value = std::clamp(value, 0, 99);
    date[at] = static_cast<char>('0' + value / 10);
    date[at + 1] = static_cast<char>('0' + value % 10);
  };
  const int year = full_year(std::clamp<int>(r.year, 0, 99));
  put(1, year / 100);
  put(3, year % 100);
  put(6, r.month);
  put(9, r.day);
  put(12, r.hour);
  put(15, r.minute);
  put(18, r.second);
  field_name(out, "date");
  out.append(date, sizeof date - 1);
}

// Decodes and escapes a piece; a lead byte at its end waits in the
// decoder for the next piece.
void JsonRecord::append_text(std::string& out, std::string_view cp932) {
  decoder_.decode(cp932, out, JsonAscii(false));
}

// Ends a text: a lead byte still waiting becomes U+FFFD.
void JsonRecord::finish_text(std::string& out) { decoder_.finish(out); }

void JsonRecord::open_body(std::string& out) {
  if (in_body_) return;
  in_body_ = true;
  field_name(out, "body");
  out += '"';
}

void JsonRecord::end_body(std::string& out) {
  if (!in_body_) return;
  in_body_ = false;
  finish_text(out);
  out += '"';
}

}  // namespace tolvane

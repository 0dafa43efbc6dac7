#include "output/emitter.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "io/log_lines.h"
#include "io/text_writer.h"
#include "output/record_texts.h"
#include "text/line_text.h"
#include "text/print_format.h"

namespace tolvane {
namespace {

// Layouts of one piece of the header, put by Encoding (see print_format);
// each value is taken as printf takes it, the 16-bit fields widened to int.
template <typename Encoding>
int format_virtual(const MessageRecord& r, char* buffer, std::size_t size) {
  return print_format<lit::kVirtualFormat, Encoding>(
      buffer, size, kind_info(r.kind).printed.data(), r.corner_number, r.corner_name, r.sender, r.extra, r.stamp.year, r.stamp.month,
      r.stamp.day, r.stamp.hour, r.stamp.minute, static_cast<long>(r.message_number), r.reply_to,
      static_cast<int>(r.line_count), r.title);
}

template <typename Encoding>
int format_mail(const MessageRecord& r, char* buffer, std::size_t size) {
  return print_format<lit::kMailLayout, Encoding>(
      buffer, size, static_cast<long>(r.message_number), r.stamp.year, r.stamp.month, r.stamp.day, r.stamp.hour,
      r.stamp.minute, r.stamp.second, r.sender, r.user_id, r.title);
}

template <typename Encoding>
int format_board(const MessageRecord& r, char* buffer, std::size_t size) {
  const long number = r.message_number;
  const int lines = static_cast<int>(r.line_count);
  if (r.reply_to == 0) {
    return print_format<lit::kBoardLayout, Encoding>(buffer, size, number, number,
                                                     r.corner_name, r.sender, r.stamp.year, r.stamp.month,
                                                     r.stamp.day, r.stamp.hour, r.stamp.minute, lines, r.title);
  }
  return print_format<lit::kCommentLayout, Encoding>(
      buffer, size, number, number, r.corner_name, r.sender, r.stamp.year, r.stamp.month, r.stamp.day, r.stamp.hour,
      r.stamp.minute, lines, r.title, r.reply_to);
}

// An announcement's line count in the virtual format: a fixed 99.
constexpr std::int32_t kAnnouncementLineCount = 99;

template <typename Encoding>
int format_layout(const MessageRecord& record, Layout layout, char* buffer, std::size_t size) {
  switch (layout) {
    case Layout::kVirtual: return format_virtual<Encoding>(record, buffer, size);
    case Layout::kMail: return format_mail<Encoding>(record, buffer, size);
    case Layout::kBoard: return format_board<Encoding>(record, buffer, size);
  }
  return -1;
}

// The text that print_format left in a buffer of `size` bytes, given the
// length it returned.
std::string_view printed(const char* buffer, int length, std::size_t size) {
  return std::string_view(buffer, std::min(static_cast<std::size_t>(length), size - 1));
}

// Writes the header of `record` in `layout`.  It is built as it goes out,
// in text mode, unless it might not fit the buffer: then it is cut as
// snprintf cuts, and the writer puts it in text mode.  Put in text mode by
// the writer every time, a run with titles took 1.16 times as long.
void write_header(Output& out, const MessageRecord& record, Layout layout) {
  char header[TextMode::kMostPerByte * kHeaderBufferSize];
  const int sent = format_layout<TextMode>(record, layout, header, kHeaderBufferSize);
  if (sent >= 0) {
    out.header_as_sent(std::string_view(header, static_cast<std::size_t>(sent)));
    return;
  }
  const int length = format_layout<AsIs>(record, layout, header, kHeaderBufferSize);
  out.header(printed(header, length, kHeaderBufferSize));
}

// The lines in front of a body's text: the message's header line and the
// line after it.
constexpr std::int32_t kHeadLines = 2;
constexpr std::int32_t kPromptLine = 1;

// Line `index` (from 0) of a body goes out: the head lines only in the
// virtual format, and a line 1 that is the read-mail prompt never.
bool body_line_goes_out(Layout layout, std::int32_t index, std::string_view line) {
  if (index >= kHeadLines) return true;
  return layout == Layout::kVirtual &&
         !(index == kPromptLine && begins_with(line, lit::kReadMailPrompt));
}

// Where the copied lines of a body go: to the output as the formats write
// them, each line as text and a run of plain lines as raw bytes.
struct FormatBody {
  Output& out;
  void line(std::string_view text) { out.body(text); }
  void plain_lines(std::string_view lines) { out.body_lines(lines); }
};

// Where a JSON record's text goes: into its body string, to where bodies
// go, and into its id when the id holds the text.  Each piece goes out as
// it is built: escaped, it holds neither a line feed nor a NUL, so it goes
// out as it stands.
struct JsonText {
  // Raw lines are decoded in pieces of about this size, cut after a line
  // end, so that the piece built stays small.
  static constexpr std::size_t kPieceSize = 64 * 1024;

  Output& out;
  JsonLines& json;

  void send(std::string_view bytes, bool crlf) {
    json.line.text(json.piece, bytes, crlf);
    if (json.piece.empty()) return;
    out.body_as_sent(json.piece);
    json.piece.clear();
  }
  void raw_lines(std::string_view lines) {
    while (!lines.empty()) {
      std::size_t size = lines.size();
      if (size > kPieceSize) {
        const std::size_t lf = lines.rfind('\n', kPieceSize - 1);
        if (lf != std::string_view::npos) size = lf + 1;
      }
      send(lines.substr(0, size), true);
      lines.remove_prefix(size);
    }
  }
  auto text_mode() {
    return [this](std::string_view piece) { send(piece, false); };
  }
};

// Whether `position` starts a line: the byte in front of it is a LF.
bool starts_line(LineReader& log, Position position) {
  if (position == 0) return true;
  if (const std::optional<std::string_view> last = log.held(position - 1, position)) {
    return *last == "\n";
  }
  seek_log(log, position - 1);
  return read_whole_piece(log, 2) == "\n";
}

// The text of a message, from text_begin to text_end: in one piece from
// the reader's buffer when it still holds it, else read again a piece at a
// time, in the pieces that the count read.  It starts at a line's start:
// when the screen's line before it was longer than a read, the rest of
// that line is the screen's, not the text's.
void send_text(JsonText& text, const MessageRecord& record, LineReader& log) {
  const bool at_line_start = starts_line(log, record.text_begin);
  if (std::optional<std::string_view> raw = log.held(record.text_begin, record.text_end)) {
    if (!at_line_start) {
      const std::size_t lf = raw->find('\n');
      raw->remove_prefix(lf == std::string_view::npos ? raw->size() : lf + 1);
    }
    const std::string_view lines = trim_empty_lines(*raw);
    text.raw_lines(lines);
    // Only the end of the log leaves a line without its line end.
    if (!lines.empty() && lines.back() != '\n') text.send("\n", false);
    return;
  }
  seek_log(log, record.text_begin);
  TextTrim trim;
  bool in_text = at_line_start;
  while (log.tell() < record.text_end) {
    const std::string_view piece = read_whole_piece(log, kLongReadSize);
    if (piece.empty()) break;
    if (in_text) {
      trim.piece(piece, text.text_mode());
    } else {
      in_text = piece.back() == '\n';
    }
  }
  trim.finish(text.text_mode());
}

// The lines of a message body after its head lines, in one piece, when
// the count found them plain, the copy reads the same lines as the count
// did (a mail read after its prompt has one line more in front) and the
// reader still holds them all.  Gives false, with nothing read, when it
// cannot.  Read one at a time instead, a run with -S -F takes 1.4 times
// as long.
template <typename Body>
bool copy_plain_rest(Body& body, const MessageRecord& record, LineReader& log) {
  if (!record.lines_plain || log.tell() != record.plain_begin) return false;
  const std::optional<std::string_view> rest = log.take_raw(record.plain_end);
  if (!rest) return false;
  body.plain_lines(*rest);
  return true;
}

// The lines of the body, from body_position on, each written or dropped by
// body_line_goes_out and, for a screen with rules of its own, by them.
template <typename Body>
void copy_body(Body& body, const MessageRecord& record, Layout layout, LineReader& log,
               const BodyRules* rules) {
  // A line that opens a block goes out behind a line feed, in one piece.
  char block[kLongReadSize + 1];
  seek_log(log, record.body_position);
  for (std::int32_t i = 0; i < record.line_count; ++i) {
    if (i == kHeadLines && rules == nullptr && copy_plain_rest(body, record, log)) return;
    // Lines are written straight from the reader's buffer.
    std::optional<std::string_view> line = read_line_view(log, kLongReadSize);
    // The capture read these lines before, so only a log that changed
    // under us ends early; the copy then stops rather than repeat a line.
    if (!line) return;
    std::string_view text = *line;
    bool opens_block = false;
    if (rules != nullptr) {
      if (!rules->keep(i, text)) continue;
      opens_block = rules->opens_block(text);
      if (opens_block) {
        block[0] = '\n';
        std::memcpy(block + 1, text.data(), text.size());
        text = std::string_view(block, text.size() + 1);
      }
    }
    if (body_line_goes_out(layout, i, text)) body.line(text);
  }
}

// A JSON record's fields in front of its body, to where headers go, and
// the opening of its body to where bodies go.
void begin_json(Output& out, JsonLines& json, const MessageRecord& record,
                std::string_view title) {
  json.line.begin(json.piece, record, title);
  out.header_as_sent(json.piece);
  json.piece.clear();
  if (!out.wants_bodies()) return;
  json.line.open_body(json.piece);
  out.body_as_sent(json.piece);
  json.piece.clear();
}

// The end of a JSON record: the end of its body to where bodies go, the
// fields after it and the line's end to where headers go; then the record
// is whole.
void end_json(Output& out, JsonLines& json, Position offset) {
  json.line.end_body(json.piece);
  out.body_as_sent(json.piece);
  json.piece.clear();
  json.line.end(json.piece, {json.log_name, offset});
  out.header_as_sent(json.piece);
  json.piece.clear();
  out.end_record();
}

// An announcement's title starts after the gap behind its date or notice
// mark: at column 6, or at 7 when column 6 holds a space or the second
// byte of a full-width space (0x81 0x40) that begins at column 5.
constexpr std::size_t kAnnouncementTitleColumn = 6;
constexpr int kFullWidthSpaceSecondByte = 0x40;

std::string_view announcement_title(std::string_view line) {
  const int c = byte_at(line, kAnnouncementTitleColumn);
  const std::size_t column = kAnnouncementTitleColumn +
                             ((c == ' ' || c == kFullWidthSpaceSecondByte) ? 1 : 0);
  return column < line.size() ? line.substr(column) : std::string_view();
}

// An announcement as a record of the virtual format, with the fixed values
// the service's announcements carry; its date and time are the login's.
// `title` must stay put while the record is used.
MessageRecord announcement_record(const MessageRecord& login, std::string_view title) {
  MessageRecord news;
  news.kind = RecordKind::kAnnouncement;
  news.corner_number = 0;
  news.corner_name = lit::kAnnouncementCornerName.data();
  news.sender = lit::kAnnouncementSender.data();
  news.extra = lit::kAnnouncementExtra.data();
  news.stamp = login.stamp;
  news.message_number = 1;
  news.reply_to = 0;
  news.line_count = kAnnouncementLineCount;
  news.title = title.empty() ? "" : title.data();
  return news;
}

// The JSON record of the announcement last emitted, once the line of its
// title has ended.
void begin_announcement(Output& out, JsonLines& json) {
  json.title_open = false;
  json.announcement.stamp_text = json.announcement_stamp;
  begin_json(out, json, json.announcement, json.announcement_title);
}

}  // namespace

void write_record(Output& out, MessageRecord& record, Layout layout, LineReader& log,
                  const BodyRules* rules) {
  // The count went one line past the body: the copy reads one line less.
  record.line_count -= 1;
  // With -S and without -F nobody sees the header: it is not even built.
  if (out.wants_headers()) write_header(out, record, layout);
  if (out.wants_bodies() && record.line_count >= 1) {
    FormatBody body{out};
    copy_body(body, record, layout, log, rules);
  }
  out.end_record();
}

void write_json_record(Output& out, JsonLines& json, const MessageRecord& record,
                       LineReader& log) {
  if (!out.wants_headers()) {
    out.end_record();
    return;
  }
  begin_json(out, json, record, record.title);
  if (out.wants_bodies() || json.line.id_holds_text()) {
    JsonText text{out, json};
    send_text(text, record, log);
  }
  end_json(out, json, record.body_position);
}

void emit_announcement(Output& out, JsonLines* json, const MessageRecord& login,
                       std::string_view line, std::string_view whole,
                       std::string_view stamp_text, Position offset) {
  end_announcements(out, json);
  // The title runs to the end of the line's text, which is NUL-terminated.
  const std::string_view title = announcement_title(line);
  if (json == nullptr) {
    const MessageRecord news = announcement_record(login, title);
    char header[kHeaderBufferSize];
    const int length = format_layout<AsIs>(news, Layout::kVirtual, header, sizeof header);
    out.header_and_body(printed(header, length, sizeof header), whole);
    return;
  }
  if (!out.wants_headers()) return;
  json->announcement_title.assign(title);
  json->announcement_stamp.assign(stamp_text);
  json->announcement = announcement_record(login, {});
  json->announcement_offset = offset;
  json->announcement_open = true;
  json->title_open = !whole.ends_with('\n');
  if (!json->title_open) begin_announcement(out, *json);
}

void emit_announcement_line(Output& out, JsonLines* json, std::string_view whole) {
  if (json == nullptr) {
    out.body(whole);
    return;
  }
  if (!json->announcement_open) return;
  if (json->title_open) {
    // The rest of a title line longer than a read.
    json->announcement_title.append(whole.substr(0, whole.find('\0')));
    if (whole.ends_with('\n')) begin_announcement(out, *json);
    return;
  }
  JsonText text{out, *json};
  json->announcement_text.piece(whole, text.text_mode());
}

void end_announcements(Output& out, JsonLines* json) {
  if (json != nullptr && json->announcement_open) {
    json->announcement_open = false;
    if (json->title_open) begin_announcement(out, *json);
    JsonText text{out, *json};
    json->announcement_text.finish(text.text_mode());
    end_json(out, *json, json->announcement_offset);
    return;
  }
  out.end_record();
}

void emit_announcement_separator(Output& out) {
  out.body(lit::kAnnouncementSeparator);
  out.end_record();
}

}  // namespace tolvane

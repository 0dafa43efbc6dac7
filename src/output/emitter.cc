#include "output/emitter.h"

#include <cstring>
#include <optional>

#include "io/log_lines.h"
#include "output/record_texts.h"
#include "text/line_text.h"
#include "text/print_format.h"

namespace tolvane {
namespace {

// Prints a layout as snprintf would, or with kCrLf as it goes out, with
// CR LF for its LFs (-1 when that does not fit).
template <bool kCrLf, const std::string_view& Format>
int print(char* buffer, std::size_t size, std::initializer_list<PrintArg> args) {
  if constexpr (kCrLf) {
    return print_format_crlf<Format>(buffer, size, args);
  } else {
    return print_format<Format>(buffer, size, args);
  }
}

// Layouts of one piece of the header; each value is taken as printf takes
// it, the 16-bit fields widened to int.
template <bool kCrLf>
int format_virtual(const MessageRecord& r, char* buffer, std::size_t size) {
  return print<kCrLf, lit::kVirtualFormat>(
      buffer, size,
      {r.kind, r.corner_number, r.corner_name, r.sender, r.extra, r.year, r.month, r.day, r.hour,
       r.minute, static_cast<long>(r.message_number), r.reply_to, static_cast<int>(r.line_count),
       r.title});
}

template <bool kCrLf>
int format_mail(const MessageRecord& r, char* buffer, std::size_t size) {
  return print<kCrLf, lit::kMailLayout>(
      buffer, size,
      {static_cast<long>(r.message_number), r.year, r.month, r.day, r.hour, r.minute, r.second,
       r.sender, r.user_id, r.title});
}

template <bool kCrLf>
int format_board(const MessageRecord& r, char* buffer, std::size_t size) {
  const long number = r.message_number;
  if (r.reply_to == 0) {
    return print<kCrLf, lit::kBoardLayout>(
        buffer, size,
        {number, number, r.corner_name, r.sender, r.year, r.month, r.day, r.hour, r.minute,
         static_cast<int>(r.line_count), r.title});
  }
  return print<kCrLf, lit::kCommentLayout>(
      buffer, size,
      {number, number, r.corner_name, r.sender, r.year, r.month, r.day, r.hour, r.minute,
       static_cast<int>(r.line_count), r.title, r.reply_to});
}

template <bool kCrLf>
int format_layout(const MessageRecord& record, Layout layout, char* buffer, std::size_t size) {
  switch (layout) {
    case Layout::kVirtual: return format_virtual<kCrLf>(record, buffer, size);
    case Layout::kMail: return format_mail<kCrLf>(record, buffer, size);
    case Layout::kBoard: return format_board<kCrLf>(record, buffer, size);
  }
  return -1;
}

// The whole body of a message in one piece, where it can be: lines 0 and
// 1 as plain CR LF lines (written in the virtual format, unless line 1 is
// the read-mail prompt), then the lines that the count found plain, when
// the copy reads the same lines as the count did (a mail read after its
// prompt has one line more in front) and the reader still holds them all.
// Gives false, with the read position where it was, when it cannot.
bool copy_plain_body(Output& out, const MessageRecord& record, Layout layout, LineReader& log) {
  if (!record.lines_plain || record.line_count < 2) return false;
  const Position start = log.tell();
  std::size_t taken = 0;
  const std::string_view head = log.take_crlf_lines(kLongReadSize, 2, taken);
  if (taken == 2 && log.tell() == record.plain_begin &&
      !begins_with(head.substr(head.find('\n') + 1), lit::kReadMailPrompt)) {
    if (const std::optional<std::string_view> rest = log.take_raw(record.plain_end)) {
      if (layout == Layout::kVirtual) out.body_lines(head);
      out.body_lines(*rest);
      return true;
    }
  }
  seek_log(log, start);
  return false;
}

// The lines of the body, from body_position on: lines 0 and 1 (the
// message's header line and the line after it) only in the virtual
// format, and a line 1 that is the read-mail prompt never.
void copy_body(Output& out, const MessageRecord& record, Layout layout, LineReader& log,
               const BodyRules* rules) {
  // A line that opens a block goes out behind a line feed, in one piece.
  char block[kLongReadSize + 1];
  seek_log(log, record.body_position);
  if (rules == nullptr && copy_plain_body(out, record, layout, log)) return;
  for (std::int32_t i = 0; i < record.line_count; ++i) {
    // A message's plain CR LF lines go out as their raw bytes: lines 0 and
    // 1 one at a time, to be dropped or written by the rules below (the
    // prompt has no line end, so its test sees the same bytes), the lines
    // from 2 on, all written, in one run.
    if (rules == nullptr) {
      std::size_t taken = 0;
      const std::size_t most = i < 2 ? 1 : static_cast<std::size_t>(record.line_count - i);
      const std::string_view run = log.take_crlf_lines(kLongReadSize, most, taken);
      if (taken > 0) {
        const bool dropped = i < 2 && (layout != Layout::kVirtual ||
                                       (i == 1 && begins_with(run, lit::kReadMailPrompt)));
        if (!dropped) out.body_lines(run);
        i += static_cast<std::int32_t>(taken) - 1;
        continue;
      }
    }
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
    if (layout != Layout::kVirtual && i < 2) continue;
    if (i == 1 && begins_with(text, lit::kReadMailPrompt)) continue;
    // A line as the reader gave it ends at its only LF, if it has one.
    if (opens_block) {
      out.body(text);
    } else {
      out.body_line(text);
    }
  }
}

// The title starts after the gap behind the date or notice number.
std::string_view announcement_title(std::string_view line) {
  int c = byte_at(line, 6);
  std::size_t column = (c == 0x20 || c == 0x40) ? 7 : 6;
  return column < line.size() ? line.substr(column) : std::string_view();
}

}  // namespace

void format_header(const MessageRecord& record, Layout layout, char* buffer, std::size_t size) {
  format_layout<false>(record, layout, buffer, size);
}

void emit_record(Output& out, MessageRecord& record, Layout layout, LineReader& log,
                 const BodyRules* rules) {
  record.line_count -= 1;
  // With -S and without -F nobody sees the header: it is not even built.
  if (out.wants_headers()) {
    // Built as it goes out, with CR LF, unless it would not fit: then it
    // is cut where it always was, and its line ends are put in later.
    char header[2 * kHeaderBufferSize];
    const int length = format_layout<true>(record, layout, header, kHeaderBufferSize);
    if (length >= 0) {
      out.header_as_sent(std::string_view(header, static_cast<std::size_t>(length)));
    } else {
      format_header(record, layout, header, kHeaderBufferSize);
      out.header(header);
    }
  }
  if (out.wants_bodies() && record.line_count >= 1) copy_body(out, record, layout, log, rules);
  out.end_record();
}

void emit_announcement(Output& out, const MessageRecord& time, std::string_view line) {
  out.end_record();
  // The title runs to the end of the line's text, which is NUL-terminated.
  const std::string_view title = announcement_title(line);
  char header[kHeaderBufferSize];
  print_format<lit::kAnnouncementFormat>(
      header, sizeof header,
      {time.year, time.month, time.day, time.hour, time.minute, title.empty() ? "" : title.data()});
  out.header_and_body(header, line);
}

void emit_announcement_line(Output& out, std::string_view line) { out.body(line); }

void emit_announcement_separator(Output& out) {
  out.body(lit::kAnnouncementSeparator);
  out.end_record();
}

}  // namespace tolvane

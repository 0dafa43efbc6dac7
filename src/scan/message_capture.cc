// Converting one displayed message: mail, a corner message or a file
// library entry.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "io/text_writer.h"
#include "output/emitter.h"
#include "scan/emit_record.h"
#include "scan/message_capture.h"
#include "scan/line_match.h"
#include "scan/reply_reference.h"
#include "scan/screen_texts.h"
#include "text/scan_format.h"

namespace tolvane {
namespace {

constexpr char kNumberAndDateFormat[] = "%05d  %02d-%02d-%02d";
constexpr char kTimeFormat[] = "%d:%02d:%02d";
constexpr std::size_t kTimeColumn = 16;
constexpr std::size_t kSenderColumn = 25;
constexpr std::size_t kSenderCut = 33;
constexpr std::size_t kFileSenderColumn = 16;
constexpr std::size_t kFileSenderCut = 24;
constexpr std::size_t kTitleColumn = 35;
// The date and time as the line spells them stand from here up to the
// sender.
constexpr std::size_t kStampColumn = 7;

// The header line with its length taken once, before any cut: a column at
// or beyond its end holds nothing, whatever stale bytes the buffer keeps.
struct HeaderLine {
  char* text;
  std::size_t length;

  const char* at(std::size_t column) const {
    return column < length ? text + column : text + length;
  }
  void cut(std::size_t column) {
    if (column < length) text[column] = '\0';
  }
  // The bytes from `from` up to `to`, as far as the line reaches.
  std::string_view between(std::size_t from, std::size_t to) const {
    from = std::min(from, length);
    return std::string_view(text + from, std::min(to, length) - std::min(from, to));
  }
};

// Inline, so that the compiler takes it into both forms of the count.
inline bool is_terminator(std::string_view line) {
  for (const std::string_view terminator : lit::kTerminators) {
    if (begins_with(line, terminator)) return true;
  }
  return false;
}

// The first two bytes of a line, as one value.
constexpr std::uint16_t head_of(std::string_view text) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) |
                                    static_cast<unsigned char>(text[1]) << 8);
}

// The first two bytes of each terminator, taken from the list when the
// program is compiled.
constexpr auto kTerminatorHeads = [] {
  std::array<std::uint16_t, std::size(lit::kTerminators)> heads{};
  for (std::size_t i = 0; i < heads.size(); ++i) heads[i] = head_of(lit::kTerminators[i]);
  return heads;
}();

// False only for a line that cannot be a terminator, by its first two bytes
// (the raw bytes of the log: a NUL or a line end among them matches no
// terminator, as it matches none in the line's text).  Most lines of a
// message are passed over on this test alone.
bool may_be_terminator(std::string_view raw) {
  if (raw.size() < 2) return false;
  const std::uint16_t head = head_of(raw);
  for (const std::uint16_t terminator_head : kTerminatorHeads) {
    if (head == terminator_head) return true;
  }
  return false;
}

// A mark as the first line after the header means the message was not
// displayed after all.
bool refuses_message(std::string_view line) {
  return begins_with(line, lit::kCommandHelpMark) ||
         begins_with(line, lit::kCornerMenuMark);
}

// The stamp that stands for a mail's number: MMDDhhmm, in 32-bit
// arithmetic over the fields taken as unsigned 16-bit values.
std::int32_t mail_stamp(const MessageRecord& record) {
  auto u = [](std::int16_t v) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)); };
  std::uint32_t stamp = u(record.stamp.month) * 1000000u + u(record.stamp.day) * 10000u +
                        u(record.stamp.hour) * 100u + u(record.stamp.minute);
  return static_cast<std::int32_t>(stamp);
}

void read_time(MessageRecord& record, const HeaderLine& header) {
  if (header.length <= kTimeColumn) return;
  scan_fields(header.at(kTimeColumn), kTimeFormat, {&record.stamp.hour, &record.stamp.minute, &record.stamp.second});
}

void resolve_corner(Context& ctx) {
  const ScanState& state = ctx.state;
  MessageRecord& record = ctx.record;
  if (state.selected_corner >= 1 && state.selected_corner <= state.highest_title) {
    record.corner_number = state.selected_corner;
    record.corner_name = ctx.titles.entries[state.selected_corner - 1];
  } else {
    record.corner_number = 0;
    record.corner_name = state.section_mode == SectionMode::Mail
                             ? lit::kCornerNameMail.data()
                             : lit::kCornerNameUnknown.data();
  }
}

// The count of a message starts with the header line and the empty line
// that completed it, both read before the count begins.
constexpr std::int32_t kHeaderLineCount = 2;

// What the count finds out for the copy, when a copy follows: whether
// every line counted so far is a whole line whose raw bytes the writer
// sends as they stand, and where the last one starts.  Without a copy the count stays as lean as
// it can be (kTrack false).
template <bool kTrack>
struct PlainLines {
  explicit PlainLines(Position first_line) : begin(first_line), last_start(first_line) {}

  bool plain = kTrack;
  Position begin;       // line 2
  Position last_start;  // the last line counted
  std::size_t last_size = 0;  // of the last line passed

  // A line that read_line_view delivered from `before` to `after`: text
  // mode gives a CR LF as its LF, one byte less.
  void add_read(std::string_view line, Position before, Position after) {
    if constexpr (kTrack) {
      plain &= !line.empty() && line.back() == '\n' &&
               after - before == static_cast<Position>(line.size()) + 1;
      last_start = before;
    }
  }
  // Passes over the lines that cannot be terminators, noting each.
  std::size_t skip(LineReader& log) {
    if constexpr (kTrack) {
      return log.skip_lines(kLongReadSize, [this](std::string_view raw) {
        if (may_be_terminator(raw)) return true;
        plain &= TextWriter::sends_as_read(raw);
        last_size = raw.size();
        return false;
      });
    } else {
      return log.skip_lines(kLongReadSize, may_be_terminator);
    }
  }
  // After skip_lines passed `passed` lines up to `here`, of which `counted`
  // were counted: a count that stops growing no longer says how many lines
  // the bytes hold.
  void passed(Position here, std::size_t passed, std::size_t counted) {
    if constexpr (kTrack) {
      if (passed > 0) last_start = here - static_cast<Position>(last_size);
      plain &= counted == passed;
    }
  }

  void store(MessageRecord& record) const {
    record.lines_plain = plain;
    if constexpr (kTrack) {
      record.plain_begin = begin;
      record.plain_end = last_start;
    }
  }
};

// Counts the message's lines up to its terminator and writes the record.
template <bool kTrack>
ScreenResult count_and_emit(Context& ctx) {
  MessageRecord& record = ctx.record;
  record.line_count = kHeaderLineCount;
  // Counted in a local, which the reads cannot be taken to change, and
  // stored into the record for emit_record.
  std::int32_t line_count = kHeaderLineCount;
  std::int32_t counted = 0;
  record.text_begin = ctx.log.tell();
  PlainLines<kTrack> lines(record.text_begin);
  for (;;) {
    if (counted > 0) {
      const std::size_t passed = lines.skip(ctx.log);
      const auto room = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - line_count);
      const auto add = static_cast<std::int32_t>(std::min(passed, room));
      lines.passed(ctx.log.tell(), passed, static_cast<std::size_t>(add));
      line_count += add;
      counted += add;
    }
    const Position before = ctx.log.tell();
    // Only tested, never kept: no copy out of the reader's buffer.
    std::optional<std::string_view> line = read_line_view(ctx.log, kLongReadSize);
    if (!line) {
      record.line_count = line_count;
      record.text_end = before;
      lines.store(record);
      emit_record(ctx);
      return ScreenResult::kEndOfLog;
    }
    if (counted == 0 && refuses_message(*line)) return ScreenResult::kHandled;
    if (is_terminator(*line)) {
      record.line_count = line_count;
      record.text_end = before;
      lines.store(record);
      if (counted > 0) emit_record_after_terminator(ctx);
      return ScreenResult::kHandled;
    }
    if (line_count < std::numeric_limits<std::int32_t>::max()) {
      ++line_count;
      ++counted;
      lines.add_read(*line, before, ctx.log.tell());
    } else {
      lines.plain = false;
    }
  }
}

// The number and date at the start of the header line, each field stored
// as far as it converts; gives the number, held whole (32 bits: a shown
// 70000 stays 70000).  `stamp` holds the line's fields when it has the
// usual shape, else it is null and the line is scanned.
std::int32_t read_number_and_date(MessageRecord& record, const HeaderLine& header,
                                  const std::int32_t* stamp) {
  std::int32_t number = 0;
  if (stamp != nullptr) {
    number = stamp[0];
    record.stamp.year = static_cast<std::int16_t>(stamp[1]);
    record.stamp.month = static_cast<std::int16_t>(stamp[2]);
    record.stamp.day = static_cast<std::int16_t>(stamp[3]);
  } else {
    scan_fields(header.text, kNumberAndDateFormat,
                {&number, &record.stamp.year, &record.stamp.month, &record.stamp.day});
  }
  return number;
}

// A file-library entry: no time on its line, the sender further left and
// the file-size column as the extra text.  Gives the sender.
const char* fill_file_entry(MessageRecord& record, HeaderLine& header) {
  record.kind = RecordKind::kFile;
  record.stamp_text = header.between(kStampColumn, kFileSenderColumn);
  record.stamp.hour = record.stamp.minute = record.stamp.second = 0;
  header.cut(kSenderCut);
  header.cut(kFileSenderCut);
  record.extra = header.at(kSenderColumn);
  return header.at(kFileSenderColumn);
}

// Mail: its number is a stamp of its date and time, and it is in no corner.
void fill_mail(ScanState& state, MessageRecord& record) {
  record.kind = RecordKind::kMail;
  state.selected_corner = 0;
  // The hour and minute are still those of the header test, from this very
  // line, before the time is read again.
  record.message_number = mail_stamp(record);
}

// Mail, a corner message, or a header shown in any other section: the time
// and the sender.  Gives the sender.
const char* fill_message(ScanState& state, MessageRecord& record, HeaderLine& header,
                         const std::int32_t* stamp) {
  if (state.section_mode == SectionMode::Mail) {
    fill_mail(state, record);
  } else {
    record.kind = RecordKind::kCorner;
  }
  record.stamp_text = header.between(kStampColumn, kSenderColumn);
  if (stamp != nullptr) {
    record.stamp.hour = static_cast<std::int16_t>(stamp[4]);
    record.stamp.minute = static_cast<std::int16_t>(stamp[5]);
    record.stamp.second = static_cast<std::int16_t>(stamp[6]);
  } else {
    read_time(record, header);
  }
  header.cut(kSenderCut);
  record.extra = lit::kSingleSpace.data();
  return header.at(kSenderColumn);
}

}  // namespace

ScreenResult capture_message(Context& ctx, std::string_view&) {
  ScanState& state = ctx.state;
  MessageRecord& record = ctx.record;
  HeaderLine header{state.header_line, std::strlen(state.header_line)};

  // A header line of the usual shape gives its seven numbers at once; the
  // scans then find the same.
  std::int32_t fields[7];
  const std::int32_t* stamp =
      read_standard_stamp(std::string_view(header.text, header.length), fields) ? fields : nullptr;
  const std::int32_t number = read_number_and_date(record, header, stamp);
  record.message_number = number;
  record.shown_number = number;
  const SectionMode mode = state.section_mode;
  const char* sender = mode == SectionMode::Osl ? fill_file_entry(record, header)
                                                : fill_message(state, record, header, stamp);
  const char* title = header.at(kTitleColumn);
  // Fields are stored from any header line; only displayed mail, corner
  // messages and file-library entries become records.
  if (mode != SectionMode::Mail && mode != SectionMode::Corner && mode != SectionMode::Osl) {
    return ScreenResult::kHandled;
  }
  record.sender = sender;
  resolve_corner(ctx);
  record.reply_to = (ctx.options.track_replies && mode == SectionMode::Corner)
                        ? find_reply_reference(title, number)
                        : 0;
  record.title = title;
  // The counted lines are copied only for someone who gets bodies, and
  // never line by line in JSON Lines.
  const bool copies = ctx.out.wants_bodies() && ctx.options.format != RecordFormat::kJson;
  return copies ? count_and_emit<true>(ctx) : count_and_emit<false>(ctx);
}

}  // namespace tolvane

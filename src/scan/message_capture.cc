// Converting one displayed message: mail, a corner message or a file
// library entry.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "output/emitter.h"
#include "scan/emit_record.h"
#include "scan/message_capture.h"
#include "scan/line_match.h"
#include "scan/reply_reference.h"
#include "text/literals.h"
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
};

bool is_terminator(std::string_view line) {
  return begins_with(line, lit::kReceivedListHeader) ||
         begins_with(line, lit::kSentListHeader) ||
         begins_with(line, lit::kFileListHeader) ||
         begins_with(line, lit::kTitleListMark) ||
         begins_with(line, lit::kDeleteMailPrompt) ||
         begins_with(line, lit::kDownloadPrompt);
}

// The first two bytes of a line, as one value.
constexpr std::uint16_t head_of(std::string_view text) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) |
                                    static_cast<unsigned char>(text[1]) << 8);
}

// False only for a line that cannot be a terminator, by its first two bytes
// (the raw bytes of the log: a NUL or a line end among them matches no
// terminator, as it matches none in the line's text).  Most lines of a
// message are passed over on this test alone.
bool may_be_terminator(std::string_view raw) {
  if (raw.size() < 2) return false;
  const std::uint16_t head = head_of(raw);
  return head == head_of(lit::kReceivedListHeader) || head == head_of(lit::kSentListHeader) ||
         head == head_of(lit::kFileListHeader) || head == head_of(lit::kTitleListMark) ||
         head == head_of(lit::kDeleteMailPrompt) || head == head_of(lit::kDownloadPrompt);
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
  std::uint32_t stamp = u(record.month) * 1000000u + u(record.day) * 10000u +
                        u(record.hour) * 100u + u(record.minute);
  return static_cast<std::int32_t>(stamp);
}

void read_time(MessageRecord& record, const HeaderLine& header) {
  if (header.length <= kTimeColumn) return;
  std::int32_t values[3] = {};
  int converted = scan_ints(header.at(kTimeColumn), kTimeFormat, values, 3);
  std::int16_t* fields[3] = {&record.hour, &record.minute, &record.second};
  for (int i = 0; i < converted && i < 3; ++i) {
    *fields[i] = static_cast<std::int16_t>(values[i]);
  }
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

// Counts the message's lines up to its terminator and writes the record.
bool count_and_emit(Context& ctx) {
  MessageRecord& record = ctx.record;
  record.line_count = 2;
  // Counted in a local, which the reads cannot be taken to change, and
  // stored into the record for emit_record.
  std::int32_t line_count = 2;
  std::int32_t counted = 0;
  for (;;) {
    if (counted > 0) {
      const std::size_t passed = ctx.log.skip_lines(kLongReadSize, may_be_terminator);
      const auto room = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - line_count);
      const auto add = static_cast<std::int32_t>(std::min(passed, room));
      line_count += add;
      counted += add;
    }
    // Only tested, never kept: no copy out of the reader's buffer.
    std::optional<std::string_view> line = read_line_view(ctx.log, kLongReadSize);
    if (!line) {
      record.line_count = line_count;
      emit_record(ctx);
      return false;
    }
    if (counted == 0 && refuses_message(*line)) return true;
    if (is_terminator(*line)) {
      record.line_count = line_count;
      if (counted > 0) emit_record(ctx);
      return true;
    }
    if (line_count < std::numeric_limits<std::int32_t>::max()) {
      ++line_count;
      ++counted;
    }
  }
}

}  // namespace

bool capture_message(Context& ctx) {
  ScanState& state = ctx.state;
  MessageRecord& record = ctx.record;
  HeaderLine header{state.header_line, std::strlen(state.header_line)};

  // A header line of the usual shape gives its seven numbers at once; the
  // scans below then find the same.
  std::int32_t stamp[7];
  const bool standard = read_standard_stamp(std::string_view(header.text, header.length), stamp);

  // The number is held whole (32 bits): a shown 70000 stays 70000.
  std::int32_t values[4] = {0, record.year, record.month, record.day};
  int converted = 4;
  if (standard) {
    std::copy(stamp, stamp + 4, values);
  } else {
    converted = scan_ints(header.text, kNumberAndDateFormat, values, 4);
  }
  std::int32_t number = converted >= 1 ? values[0] : 0;
  if (converted >= 2) record.year = static_cast<std::int16_t>(values[1]);
  if (converted >= 3) record.month = static_cast<std::int16_t>(values[2]);
  if (converted >= 4) record.day = static_cast<std::int16_t>(values[3]);
  record.message_number = number;

  const char* sender;
  if (state.section_mode == SectionMode::Osl) {
    record.kind = lit::kKindOsl.data();
    record.hour = record.minute = record.second = 0;
    header.cut(kSenderCut);
    header.cut(kFileSenderCut);
    sender = header.at(kFileSenderColumn);
    record.extra = header.at(kSenderColumn);
  } else {
    if (state.section_mode == SectionMode::Mail) {
      record.kind = lit::kKindMail.data();
      state.selected_corner = 0;
      // The hour and minute are still those of the header test, from this
      // very line, before the time is read again below.
      record.message_number = mail_stamp(record);
    } else {
      record.kind = lit::kKindBoard.data();
    }
    if (standard) {
      record.hour = static_cast<std::int16_t>(stamp[4]);
      record.minute = static_cast<std::int16_t>(stamp[5]);
      record.second = static_cast<std::int16_t>(stamp[6]);
    } else {
      read_time(record, header);
    }
    header.cut(kSenderCut);
    sender = header.at(kSenderColumn);
    record.extra = lit::kSingleSpace.data();
  }
  const char* title = header.at(kTitleColumn);

  SectionMode mode = state.section_mode;
  if (mode != SectionMode::Mail && mode != SectionMode::Corner && mode != SectionMode::Osl) {
    return true;
  }
  record.sender = sender;
  resolve_corner(ctx);
  record.reply_to = (ctx.options.track_replies && mode == SectionMode::Corner)
                        ? find_reply_reference(title, number)
                        : 0;
  record.title = title;
  return count_and_emit(ctx);
}

}  // namespace tolvane

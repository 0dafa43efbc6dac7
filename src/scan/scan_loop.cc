#include "scan/scan_loop.h"

#include <cstring>

#include "scan/handlers.h"
#include "scan/line_match.h"
#include "text/literals.h"
#include "text/scan_format.h"

namespace tolvane {
namespace {

constexpr char kHeaderTestFormat[] = "%05d  %02d-%02d-%02d %02d:%02d:%02d";
constexpr std::size_t kSelectionNumberColumn = 36;
constexpr std::size_t kInvalidatorSearchStart = 19;
constexpr std::size_t kNoMoreMessagesColumn = 8;
constexpr std::size_t kMarkColumn = 34;

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool equals_ignoring_ascii_case(const char* text, std::string_view literal) {
  for (std::size_t i = 0; i < literal.size(); ++i) {
    char a = text[i];
    char b = literal[i];
    if (is_ascii_letter(a) && is_ascii_letter(b)) {
      if (ascii_upper(a) != ascii_upper(b)) return false;
    } else if (a != b) {
      return false;
    }
  }
  return true;
}

// " ) = G" after the command prompt means the user left the corner menu's
// screen: the title table no longer describes what is selected.
bool holds_invalidator(std::string_view line) {
  const std::string_view needle = lit::kTitleTableInvalidator;
  for (std::size_t column = kInvalidatorSearchStart;
       column + needle.size() <= line.size(); ++column) {
    if (equals_ignoring_ascii_case(line.data() + column, needle)) return true;
  }
  return false;
}

bool is_list_header(std::string_view line) {
  return begins_with(line, lit::kReceivedListHeader) ||
         begins_with(line, lit::kSentListHeader) ||
         begins_with(line, lit::kFileListHeader);
}

bool holds_no_more_messages(std::string_view line) {
  return has_at(line, kNoMoreMessagesColumn, lit::kNoMoreMessages);
}

bool has_list_mark(std::string_view line) {
  int c = byte_at(line, kMarkColumn);
  return c == '*' || c == '-' || c == '.';
}

ListState step_outside(Context& ctx, std::string_view line) {
  if (begins_with(line, lit::kReceivedListHeader) ||
      begins_with(line, lit::kSentListHeader)) {
    return ListState::Listing;
  }
  if (begins_with(line, lit::kFileListHeader)) {
    ctx.state.section_mode = SectionMode::Osl;
    return ListState::Listing;
  }
  return ListState::Outside;
}

ListState step_listing(Context& ctx, std::string_view line) {
  if (is_list_header(line) || holds_no_more_messages(line) ||
      begins_with(line, lit::kZeroNumberLine) || has_list_mark(line)) {
    return ListState::Listing;
  }
  ctx.record.body_position = ctx.state.line_mark;
  return ctx.state.header_ok ? ListState::HeaderSeen : ListState::Outside;
}

// The header format opens with %d, which converts nothing unless the first
// byte after white space is a sign or a digit.  Most lines fail this, and
// for them the formatted scan would store nothing and give 0 or EOF.
bool may_open_number(std::string_view line) {
  for (char c : line) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
    return c == '+' || c == '-' || (c >= '0' && c <= '9');
  }
  return false;
}

}  // namespace

std::int16_t read_selection_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Only the low 16 bits are kept, so wrapping arithmetic is exact here.
  std::uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(-value);
  return static_cast<std::int16_t>(value);
}

namespace {

// The steps of a line, used by run_scan and by the exported functions
// below; kept apart so that run_scan, the one that runs for every line,
// has them inlined.
void menu_lines_step(Context& ctx, std::string_view line) {
  ScanState& state = ctx.state;
  if (begins_with(line, lit::kMailMenuMark)) state.section_mode = SectionMode::Mail;
  if (begins_with(line, lit::kCornerMenuMark)) state.section_mode = SectionMode::Corner;
  if (begins_with(line, lit::kSelectionPrompt)) {
    state.selected_corner = read_selection_number(
        line.size() > kSelectionNumberColumn ? line.substr(kSelectionNumberColumn)
                                             : std::string_view());
  }
  if (begins_with(line, lit::kCommandPrompt) && holds_invalidator(line)) {
    state.highest_title = 0;
  }
}

void message_header_step(Context& ctx, std::string_view line) {
  if (!may_open_number(line)) {
    ctx.state.header_ok = false;
    return;
  }
  std::int32_t values[7] = {};
  MessageRecord& record = ctx.record;
  std::int16_t* fields[6] = {&record.year, &record.month,  &record.day,
                             &record.hour, &record.minute, &record.second};
  int converted = 7;
  if (read_standard_stamp(line, values)) {
    // List and header lines: all six fields, stored without the loop.
    for (int i = 1; i < 7; ++i) *fields[i - 1] = static_cast<std::int16_t>(values[i]);
  } else {
    // The line is NUL-terminated where its text ends.
    converted = scan_ints(line.data(), kHeaderTestFormat, values, 7);
    for (int i = 1; i < converted && i <= 6; ++i) {
      *fields[i - 1] = static_cast<std::int16_t>(values[i]);
    }
  }
  ctx.state.header_ok = converted >= 4;
  if (ctx.state.header_ok) {
    std::memcpy(ctx.state.header_line, line.data(), line.size());
    ctx.state.header_line[line.size()] = '\0';
  }
}

bool list_state_step(Context& ctx, std::string_view line) {
  ScanState& state = ctx.state;
  switch (state.list_state) {
    case ListState::Outside:
      state.list_state = step_outside(ctx, line);
      return false;
    case ListState::Listing:
      state.list_state = step_listing(ctx, line);
      return false;
    case ListState::HeaderSeen:
      if (holds_no_more_messages(line) || begins_with(line, lit::kReadMailPrompt)) {
        return false;
      }
      if (state.header_ok) {
        ctx.record.body_position = state.line_mark;
        return false;
      }
      if (is_empty_line(line)) {
        state.list_state = ListState::Listing;
        return true;
      }
      state.list_state = ListState::Outside;
      return false;
  }
  return false;
}

// The usage statement and the corner menu cut their first line in place,
// so they get it in the shared line buffer rather than in the reader's.
std::string_view copy_to_line_buffer(Context& ctx, std::string_view line) {
  std::memcpy(ctx.line, line.data(), line.size());
  ctx.line[line.size()] = '\0';
  return std::string_view(ctx.line, line.size());
}

// The earliest position that a later step may seek back to.  Only a
// message's header line, remembered while its header is completed, lies
// before the line about to be read: a login block, a usage statement or
// the next message goes back to this line at the earliest.  A log read
// through a pipe need not keep the bytes in front of it.
Position earliest_seek_back(const Context& ctx) {
  return ctx.state.list_state == ListState::HeaderSeen ? ctx.record.body_position
                                                       : ctx.state.line_mark;
}

}  // namespace

void apply_menu_lines(Context& ctx, std::string_view line) { menu_lines_step(ctx, line); }

void test_message_header(Context& ctx, std::string_view line) {
  message_header_step(ctx, line);
}

bool step_list_state(Context& ctx, std::string_view line) { return list_state_step(ctx, line); }

void run_scan(Context& ctx) {
  ScanState& state = ctx.state;
  for (;;) {
    state.line_mark = ctx.log.tell();
    ctx.log.release_before(earliest_seek_back(ctx));
    // Most lines are only looked at, so they are not copied out of the
    // reader's buffer.
    std::optional<std::string_view> line = read_line_view(ctx.log, kScanReadSize);
    if (!line) return;
    if (begins_with(*line, lit::kLoginMark)) {
      if (!run_login_block(ctx)) return;
      continue;
    }
    if (begins_with(*line, lit::kUsageMark)) {
      if (!capture_usage_statement(ctx, copy_to_line_buffer(ctx, *line))) return;
      continue;
    }
    menu_lines_step(ctx, *line);
    if (has_at(*line, 2, lit::kTitleTableStart)) {
      line = read_title_table(ctx, copy_to_line_buffer(ctx, *line));
      if (!line) return;
    }
    message_header_step(ctx, *line);
    if (list_state_step(ctx, *line) && !capture_message(ctx)) return;
  }
}

}  // namespace tolvane

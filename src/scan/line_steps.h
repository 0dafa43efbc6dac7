// The steps that every line goes through in the scan loop, unless a
// screen takes it: the menu lines, the message-header test and the list
// state.  They are run for every line of the log, so they are inline here,
// where the loop and the tests both see them.
#ifndef TOLVANE_SCAN_LINE_STEPS_H_
#define TOLVANE_SCAN_LINE_STEPS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/record_texts.h"
#include "scan/context.h"
#include "scan/line_match.h"
#include "scan/screen_texts.h"
#include "text/ascii.h"
#include "text/scan_format.h"

namespace tolvane {
namespace line_steps {

inline constexpr char kHeaderTestFormat[] = "%05d  %02d-%02d-%02d %02d:%02d:%02d";
inline constexpr std::size_t kSelectionNumberColumn = 36;
inline constexpr std::size_t kInvalidatorSearchStart = 19;
inline constexpr std::size_t kNoMoreMessagesColumn = 8;
inline constexpr std::size_t kMarkColumn = 34;

inline bool equals_ignoring_ascii_case(const char* text, std::string_view literal) {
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
inline bool holds_invalidator(std::string_view line) {
  const std::string_view needle = lit::kTitleTableInvalidator;
  for (std::size_t column = kInvalidatorSearchStart;
       column + needle.size() <= line.size(); ++column) {
    if (equals_ignoring_ascii_case(line.data() + column, needle)) return true;
  }
  return false;
}

inline bool is_list_header(std::string_view line) {
  for (const std::string_view header : lit::kListHeaders) {
    if (begins_with(line, header)) return true;
  }
  return false;
}

inline bool holds_no_more_messages(std::string_view line) {
  return has_at(line, kNoMoreMessagesColumn, lit::kNoMoreMessages);
}

inline bool has_list_mark(std::string_view line) {
  int c = byte_at(line, kMarkColumn);
  return c == '*' || c == '-' || c == '.';
}

// A list header opens a list; the file library's also selects its section.
inline ListState step_outside(Context& ctx, std::string_view line) {
  if (!is_list_header(line)) return ListState::Outside;
  if (begins_with(line, lit::kFileListHeader)) ctx.state.section_mode = SectionMode::Osl;
  return ListState::Listing;
}

inline ListState step_listing(Context& ctx, std::string_view line) {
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
inline bool may_open_number(std::string_view line) {
  for (char c : line) {
    if (is_ascii_space(c)) continue;
    return c == '+' || c == '-' || is_ascii_digit(c);
  }
  return false;
}

}  // namespace line_steps

// The number typed after the selection prompt, in 16 bits.
inline std::int16_t read_selection_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Only the low 16 bits are kept, so wrapping arithmetic is exact here.
  std::uint16_t value = 0;
  for (; i < text.size() && is_ascii_digit(text[i]); ++i) {
    value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(-value);
  return static_cast<std::int16_t>(value);
}

// Mail and corner menu marks, the selection prompt and the command prompt.
inline void apply_menu_lines(Context& ctx, std::string_view line) {
  ScanState& state = ctx.state;
  if (begins_with(line, lit::kMailMenuMark)) state.section_mode = SectionMode::Mail;
  if (begins_with(line, lit::kCornerMenuMark)) state.section_mode = SectionMode::Corner;
  if (begins_with(line, lit::kSelectionPrompt)) {
    constexpr std::size_t column = line_steps::kSelectionNumberColumn;
    state.selected_corner = read_selection_number(
        line.size() > column ? line.substr(column) : std::string_view());
  }
  if (begins_with(line, lit::kCommandPrompt) && line_steps::holds_invalidator(line)) {
    state.highest_title = 0;
  }
}

// The message-header test: stores the date and time fields that convert
// and, when the line passes, copies it to header_line.
inline void test_message_header(Context& ctx, std::string_view line) {
  if (!line_steps::may_open_number(line)) {
    ctx.state.header_ok = false;
    return;
  }
  std::int32_t values[7] = {};
  MessageRecord& record = ctx.record;
  std::int16_t* fields[6] = {&record.stamp.year, &record.stamp.month,  &record.stamp.day,
                             &record.stamp.hour, &record.stamp.minute, &record.stamp.second};
  int converted = 7;
  if (read_standard_stamp(line, values)) {
    // List and header lines: all six fields, stored without the loop.
    for (int i = 1; i < 7; ++i) *fields[i - 1] = static_cast<std::int16_t>(values[i]);
  } else {
    // The line is NUL-terminated where its text ends.  Its number is not
    // kept here.
    converted = scan_fields(line.data(), line_steps::kHeaderTestFormat,
                            {&values[0], fields[0], fields[1], fields[2], fields[3], fields[4],
                             fields[5]});
  }
  ctx.state.header_ok = converted >= 4;
  if (ctx.state.header_ok) ctx.state.keep_header_line(line);
}

// One step of the ListState machine.  Returns true when the step completed
// a message header (the state is then Listing again).
inline bool step_list_state(Context& ctx, std::string_view line) {
  ScanState& state = ctx.state;
  switch (state.list_state) {
    case ListState::Outside:
      state.list_state = line_steps::step_outside(ctx, line);
      return false;
    case ListState::Listing:
      state.list_state = line_steps::step_listing(ctx, line);
      return false;
    case ListState::HeaderSeen:
      if (line_steps::holds_no_more_messages(line) || begins_with(line, lit::kReadMailPrompt)) {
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

}  // namespace tolvane

#endif  // TOLVANE_SCAN_LINE_STEPS_H_

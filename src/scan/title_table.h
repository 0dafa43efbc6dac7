// The corner menu: its lines parsed into the title table.
#ifndef TOLVANE_SCAN_TITLE_TABLE_H_
#define TOLVANE_SCAN_TITLE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/context.h"
#include "scan/scan_state.h"

namespace tolvane {

// Parses a menu line ("．" at columns 4 and 5) of `length` bytes in place:
// the parse writes NUL bytes into `line`.  Stores the one or two corner
// names it holds and raises `highest_title` to the highest number stored.
void parse_menu_line(char* line, std::size_t length, TitleTable& titles,
                     std::uint16_t& highest_title);

// The corner menu, starting with the line in ctx.line.  Returns the empty
// line that ended the menu (left in ctx.line), or nothing at the end of
// the log.
std::optional<std::string_view> read_title_table(Context& ctx,
                                                 std::string_view first_line);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_TITLE_TABLE_H_

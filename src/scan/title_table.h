// Parsing one line of the corner menu into the title table.
#ifndef TOLVANE_SCAN_TITLE_TABLE_H_
#define TOLVANE_SCAN_TITLE_TABLE_H_

#include <cstddef>
#include <cstdint>

#include "scan/scan_state.h"

namespace tolvane {

// Parses a menu line ("．" at columns 4 and 5) of `length` bytes in place:
// the parse writes NUL bytes into `line`.  Stores the one or two corner
// names it holds and raises `highest_title` to the highest number stored.
void parse_menu_line(char* line, std::size_t length, TitleTable& titles,
                     std::uint16_t& highest_title);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_TITLE_TABLE_H_

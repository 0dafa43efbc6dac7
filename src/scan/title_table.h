// The corner menu: its lines parsed into the title table.
#ifndef TOLVANE_SCAN_TITLE_TABLE_H_
#define TOLVANE_SCAN_TITLE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/screen.h"

namespace tolvane {

struct Context;

// The corner names that the corner menu lists, not the titles of messages:
// entry k names corner k + 1, the corner that the selection prompt's
// number k chooses.  ScanState's highest_title is the highest corner
// stored, 0 while the table does not describe the menu on screen.
struct TitleTable {
  static constexpr int kCorners = 16;
  static constexpr std::size_t kNameSize = 81;
  char entries[kCorners][kNameSize] = {};
};

// The menu opens with a line that has "１．" at column 2; its lines with a
// corner have "．" at column 4.
inline constexpr std::size_t kMenuStartColumn = 2;
inline constexpr std::size_t kMenuStopColumn = 4;

// Parses a menu line ("．" at columns 4 and 5) of `length` bytes in place:
// the parse writes NUL bytes into `line`.  Stores the one or two corner
// names it holds and raises `highest_title` to the highest number stored.
void parse_menu_line(char* line, std::size_t length, TitleTable& titles,
                     std::uint16_t& highest_title);

// The corner menu, starting with `line`, its first line, copied into
// ctx.line.  Reads the menu into the title table up to the empty line that
// ends it, which it leaves in ctx.line and in `line` for the scan loop to
// test (kGoOn); kEndOfLog when the log ends first.
ScreenResult read_title_table(Context& ctx, std::string_view& line);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_TITLE_TABLE_H_

// The scan loop: reads the capture log line by line, follows the screens
// of the service and hands logins, usage statements, corner menus and
// displayed messages to their readers.
#ifndef TOLVANE_SCAN_SCAN_LOOP_H_
#define TOLVANE_SCAN_SCAN_LOOP_H_

#include <string_view>

#include "scan/context.h"

namespace tolvane {

// Scans the log from its read position to its end.
void run_scan(Context& ctx);

// The steps of one line, exposed for tests.  Each looks at the line just
// read into ctx.line and at ctx.state.

// Mail and corner menu marks, the selection prompt and the command prompt.
void apply_menu_lines(Context& ctx, std::string_view line);

// The message-header test: stores the date and time fields that convert
// and, when the line passes, copies it to header_line.
void test_message_header(Context& ctx, std::string_view line);

// One step of the ListState machine.  Returns true when the step completed
// a message header (the state is then Listing again).
bool step_list_state(Context& ctx, std::string_view line);

// The number typed after the selection prompt, in 16 bits.
std::int16_t read_selection_number(std::string_view text);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_SCAN_LOOP_H_

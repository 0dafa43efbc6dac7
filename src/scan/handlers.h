// The readers that the scan loop hands screens to.  Each reads further
// lines itself and returns false when it met the end of the log, which
// ends the scan.
#ifndef TOLVANE_SCAN_HANDLERS_H_
#define TOLVANE_SCAN_HANDLERS_H_

#include <optional>
#include <string_view>

#include "scan/context.h"

namespace tolvane {

// A login: the user's ID, the login time and the announcements.  Called
// with the login mark just read.
bool run_login_block(Context& ctx);

// A usage statement, written as one record.  Called with the usage line
// just read into ctx.line.
bool capture_usage_statement(Context& ctx, std::string_view usage_line);

// The corner menu, starting with the line in ctx.line.  Returns the empty
// line that ended the menu (left in ctx.line), or nothing at the end of
// the log.
std::optional<std::string_view> read_title_table(Context& ctx,
                                                 std::string_view first_line);

// A displayed message whose header has just been completed.
bool capture_message(Context& ctx);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_HANDLERS_H_

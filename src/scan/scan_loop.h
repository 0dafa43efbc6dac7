// The scan loop: reads the capture log line by line, follows the screens
// of the service and hands logins, usage statements, corner menus and
// displayed messages to their readers.
#ifndef TOLVANE_SCAN_SCAN_LOOP_H_
#define TOLVANE_SCAN_SCAN_LOOP_H_

#include <string_view>

#include "scan/context.h"
#include "scan/line_steps.h"

namespace tolvane {

// Scans the log from its read position to its end.
void run_scan(Context& ctx);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_SCAN_LOOP_H_

// The usage statement: its first line, the date on it and its table,
// written as one record of kind "INFO".
#ifndef TOLVANE_SCAN_USAGE_STATEMENT_H_
#define TOLVANE_SCAN_USAGE_STATEMENT_H_

#include <string_view>

#include "output/emitter.h"
#include "scan/context.h"
#include "scan/screen.h"

namespace tolvane {

// A usage statement, written as one record.  Called with the usage line
// just read, copied into ctx.line, as `line`.
ScreenResult capture_usage_statement(Context& ctx, std::string_view& line);

// Which of the statement's lines its record writes, and which open a
// block of it.
extern const BodyRules kUsageBodyRules;

}  // namespace tolvane

#endif  // TOLVANE_SCAN_USAGE_STATEMENT_H_

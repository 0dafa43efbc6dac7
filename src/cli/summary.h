// What a person at a terminal is told on standard error at the end of a
// run, beyond the console's own output: the words of the command line that
// the reading passed over, and how many records of each kind the run
// converted, and into which file, or that no screen of the service was
// recognised.  Scripts and pipes never see these lines.
#ifndef TOLVANE_CLI_SUMMARY_H_
#define TOLVANE_CLI_SUMMARY_H_

#include <string>

#include "cli/messages.h"
#include "cli/options.h"
#include "scan/context.h"

namespace tolvane {

// A line for each option of no meaning, each log name that a later word
// replaced, with the hint for "-F name", and each option written as a path
// whose first component names no folder; empty when there is none.  The
// words keep their bytes (lit::ConsoleText).
lit::ConsoleText passed_over_note(const CommandLine& line);

// The line that ends a complete run; `output_name` is null without -F.
lit::ConsoleText summary_note(const RecordTally& tally, const std::string* output_name);

}  // namespace tolvane

#endif  // TOLVANE_CLI_SUMMARY_H_

// The program's frame: command line, files, the scan, the exit status.
#ifndef TOLVANE_CLI_RUN_H_
#define TOLVANE_CLI_RUN_H_

#include "cli/run_options.h"
#include "platform/byte_sink.h"
#include "platform/byte_source.h"
#include "platform/text_writer.h"

namespace tolvane {

// Exit statuses of the process; -1 leaves it as 255.
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitFailure = -1,
};

// Converts a whole capture log: the scan from its first byte to its end,
// with the records going to `console` and, when not null, to `file`.
int convert(const RunOptions& options, ByteSource& log, TextWriter& console,
            TextWriter* file);

// The whole program over the real files; console output goes to
// `console_sink`.
int run_tolvane(int argc, const char* const* argv, ByteSink& console_sink);

}  // namespace tolvane

#endif  // TOLVANE_CLI_RUN_H_

// The single instances of a run, handed to every step of the scan.
#ifndef TOLVANE_SCAN_CONTEXT_H_
#define TOLVANE_SCAN_CONTEXT_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/run_options.h"
#include "output/message_record.h"
#include "output/output.h"
#include "platform/io_failure.h"
#include "platform/line_reader.h"
#include "scan/scan_state.h"

namespace tolvane {

struct Context {
  Context(const RunOptions& run_options, LineReader& reader, Output& output)
      : options(run_options), log(reader), out(output) {}

  const RunOptions& options;
  LineReader& log;
  Output& out;
  ScanState state;
  MessageRecord record;
  TitleTable titles;
  // The shared line buffer: the scan loop and the capture Parts read into it.
  char line[kLongReadSize] = {};
};

// Reads one line of at most limit - 1 bytes into `buffer`.  The line's text
// ends at its first NUL byte, though the whole line is consumed.  Returns
// nothing at the end of the log; a log that cannot be read is no end of the
// log, and throws.
inline std::optional<std::string_view> read_line(LineReader& log, char* buffer,
                                                 std::size_t limit) {
  std::size_t n = log.read_line(buffer, limit);
  if (n == 0) {
    if (log.io_error()) throw IoError{IoFailure::kLogRead};
    return std::nullopt;
  }
  std::size_t length = 0;
  while (length < n && buffer[length] != '\0') ++length;
  return std::string_view(buffer, length);
}

// Moves the log's read position back to a line that was read before.
inline void seek_log(LineReader& log, Position position) {
  if (!log.seek(position)) throw IoError{IoFailure::kLogRead};
}

}  // namespace tolvane

#endif  // TOLVANE_SCAN_CONTEXT_H_

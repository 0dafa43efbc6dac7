// The single instances of a run, handed to every step of the scan.
#ifndef TOLVANE_SCAN_CONTEXT_H_
#define TOLVANE_SCAN_CONTEXT_H_

#include <cstddef>
#include <cstring>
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

// The text of a piece that `log` delivered: it ends at the piece's first
// NUL byte, though the whole piece is consumed.  Nothing at the end of the
// log; a log that cannot be read is no end of the log, and throws.
inline std::optional<std::string_view> line_text(const LineReader& log,
                                                 std::string_view piece) {
  if (piece.empty()) {
    if (log.io_error()) throw IoError{IoFailure::kLogRead};
    return std::nullopt;
  }
  const void* nul = std::memchr(piece.data(), '\0', piece.size());
  if (nul == nullptr) return piece;
  return piece.substr(0, static_cast<const char*>(nul) - piece.data());
}

// Reads one line of at most limit - 1 bytes into `buffer`, NUL-terminated
// where its text ends.  For readers that change the line or keep it.
inline std::optional<std::string_view> read_line(LineReader& log, char* buffer,
                                                 std::size_t limit) {
  const std::size_t n = log.read_line(buffer, limit);
  return line_text(log, std::string_view(buffer, n));
}

// Reads one line of at most limit - 1 bytes without copying it: the text
// stays in the reader's buffer, NUL-terminated where it ends, until the
// next read or seek, and must not be written to.
inline std::optional<std::string_view> read_line_view(LineReader& log,
                                                      std::size_t limit) {
  const std::string_view piece = log.read_view(limit);
  if (piece.empty()) return line_text(log, piece);
  return log.text_of(piece);
}

// Moves the log's read position back to a line that was read before.
inline void seek_log(LineReader& log, Position position) {
  if (!log.seek(position)) throw IoError{IoFailure::kLogRead};
}

}  // namespace tolvane

#endif  // TOLVANE_SCAN_CONTEXT_H_

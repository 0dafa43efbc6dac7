// Reading lines of the capture log where the end of the log and a failed
// read must be told apart: a read that fails ends the run (IoError).
#ifndef TOLVANE_IO_LOG_LINES_H_
#define TOLVANE_IO_LOG_LINES_H_

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "os/byte_source.h"
#include "io/io_failure.h"
#include "io/line_reader.h"

namespace tolvane {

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

#endif  // TOLVANE_IO_LOG_LINES_H_

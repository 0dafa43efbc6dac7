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

namespace log_lines_detail {

// The text of a piece that `log` has just delivered (see
// LineReader::text_of); nothing at the end of the log.  A log that cannot
// be read is no end of the log, and throws.
inline std::optional<std::string_view> text_or_end(const LineReader& log,
                                                   std::string_view piece) {
  if (piece.empty()) {
    if (log.io_error()) throw IoError{IoFailure::kLogRead};
    return std::nullopt;
  }
  return log.text_of(piece);
}

}  // namespace log_lines_detail

// Reads one line of at most limit - 1 bytes without copying it: the text
// stays in the reader's buffer, NUL-terminated where it ends, until the
// next read or seek, and must not be written to.  It ends at the piece's
// first NUL byte, though the whole piece is consumed.
inline std::optional<std::string_view> read_line_view(LineReader& log, std::size_t limit) {
  return log_lines_detail::text_or_end(log, log.read_view(limit));
}

// The same line copied into `buffer` (limit bytes), the whole piece and a
// NUL behind it, for readers that change the line or keep it: the text is
// NUL-terminated where it ends.
inline std::optional<std::string_view> read_line(LineReader& log, char* buffer,
                                                 std::size_t limit) {
  const std::string_view piece = log.read_view(limit);
  // An empty view may have no data pointer at all.
  if (!piece.empty()) std::memcpy(buffer, piece.data(), piece.size());
  if (limit > 0) buffer[piece.size()] = '\0';
  const std::optional<std::string_view> text = log_lines_detail::text_or_end(log, piece);
  if (!text) return text;
  return std::string_view(buffer, text->size());
}

// Reads one piece as read_line_view does, but whole: a NUL in it is part
// of it.  Empty at the end of the log.
inline std::string_view read_whole_piece(LineReader& log, std::size_t limit) {
  const std::string_view piece = log.read_view(limit);
  if (piece.empty() && log.io_error()) throw IoError{IoFailure::kLogRead};
  return piece;
}

// The same piece copied into `buffer` (limit bytes), with a NUL behind it.
inline std::string_view read_whole_piece(LineReader& log, char* buffer, std::size_t limit) {
  const std::string_view piece = read_whole_piece(log, limit);
  if (!piece.empty()) std::memcpy(buffer, piece.data(), piece.size());
  if (limit > 0) buffer[piece.size()] = '\0';
  return std::string_view(buffer, piece.size());
}

// Moves the log's read position back to a line that was read before.
inline void seek_log(LineReader& log, Position position) {
  if (!log.seek(position)) throw IoError{IoFailure::kLogRead};
}

}  // namespace tolvane

#endif  // TOLVANE_IO_LOG_LINES_H_

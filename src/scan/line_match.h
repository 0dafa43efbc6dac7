// Tests of screen lines: a literal stands at a column when all its bytes
// are there; a line too short to hold it does not match.
#ifndef TOLVANE_SCAN_LINE_MATCH_H_
#define TOLVANE_SCAN_LINE_MATCH_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace tolvane {

inline bool has_at(std::string_view line, std::size_t column,
                   std::string_view literal) {
  return line.size() >= column + literal.size() &&
         std::memcmp(line.data() + column, literal.data(), literal.size()) == 0;
}

inline bool begins_with(std::string_view line, std::string_view literal) {
  return has_at(line, 0, literal);
}

// An empty screen line: its first byte is a carriage return or a line feed.
inline bool is_empty_line(std::string_view line) {
  return !line.empty() && (line[0] == '\r' || line[0] == '\n');
}

// The byte at `column`, or -1 when the line ends before it.
inline int byte_at(std::string_view line, std::size_t column) {
  return column < line.size() ? static_cast<unsigned char>(line[column]) : -1;
}

}  // namespace tolvane

#endif  // TOLVANE_SCAN_LINE_MATCH_H_

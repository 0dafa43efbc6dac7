// Tests of screen lines: a literal stands at a column when all its bytes
// are there; a line too short to hold it does not match.
#ifndef TOLVANE_TEXT_LINE_TEXT_H_
#define TOLVANE_TEXT_LINE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolvane {

// Every line of the log meets a dozen of these tests.  The literals begin
// with different characters, and a line's first two bytes rarely match
// any: comparing them before the call to memcmp lets almost every test
// fail at once.  The two bytes are compared as one value, and before the
// line's length: many lines begin with the same lead byte as a literal or
// are about as long, and a test of either would take a different branch
// from line to line.
inline bool has_at(std::string_view line, std::size_t column,
                   std::string_view literal) {
  if (literal.size() >= 2) {
    if (line.size() < column + 2) return false;
    std::uint16_t head;
    std::uint16_t wanted;
    std::memcpy(&head, line.data() + column, 2);
    std::memcpy(&wanted, literal.data(), 2);
    if (head != wanted) return false;
  }
  if (line.size() < column + literal.size()) return false;
  return std::memcmp(line.data() + column, literal.data(), literal.size()) == 0;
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

#endif  // TOLVANE_TEXT_LINE_TEXT_H_

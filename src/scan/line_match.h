// Tests of screen lines: a literal stands at a column when all its bytes
// are there; a line too short to hold it does not match.
#ifndef TOLVANE_SCAN_LINE_MATCH_H_
#define TOLVANE_SCAN_LINE_MATCH_H_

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

// List lines and message headers open with their number, date and time,
// "nnnnn  yy-mm-dd hh:mm:ss", every field in its place.  For such a line
// the formatted scans of those fields convert exactly the digits that
// stand there, so they are read directly: values gets the number, year,
// month, day, hour, minute and second.  Any other line, for which the
// scans can give something else, is refused and left to them.
inline bool read_standard_stamp(std::string_view line, std::int32_t (&values)[7]) {
  if (line.size() < 24) return false;
  if (line[5] != ' ' || line[6] != ' ' || line[9] != '-' || line[12] != '-' ||
      line[15] != ' ' || line[18] != ':' || line[21] != ':') {
    return false;
  }
  static constexpr std::size_t kDigitColumns[] = {0,  1,  2,  3,  4,  7,  8,  10, 11,
                                                  13, 14, 16, 17, 19, 20, 22, 23};
  bool digits = true;
  for (std::size_t column : kDigitColumns) {
    digits &= static_cast<unsigned char>(line[column] - '0') <= 9;
  }
  if (!digits) return false;
  auto number = [&](std::size_t column, std::size_t count) {
    std::int32_t value = 0;
    for (std::size_t i = column; i < column + count; ++i) value = value * 10 + (line[i] - '0');
    return value;
  };
  values[0] = number(0, 5);
  values[1] = number(7, 2);
  values[2] = number(10, 2);
  values[3] = number(13, 2);
  values[4] = number(16, 2);
  values[5] = number(19, 2);
  values[6] = number(22, 2);
  return true;
}

}  // namespace tolvane

#endif  // TOLVANE_SCAN_LINE_MATCH_H_

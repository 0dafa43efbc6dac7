// The header stamp of list and message header lines, read without the
// formatted scan where its shape allows: with the scans alone, a run with
// -S took 1.3 times as long.
#ifndef TOLVANE_SCAN_LINE_MATCH_H_
#define TOLVANE_SCAN_LINE_MATCH_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/line_text.h"

namespace tolvane {

// List lines and message headers open with their number, date and time,
// "nnnnn  yy-mm-dd hh:mm:ss", every field in its place.  For such a line
// the formatted scans of those fields convert exactly the digits that
// stand there, so they are read directly: values gets the number, year,
// month, day, hour, minute and second.  Any other line, for which the
// scans can give something else, is refused and left to them.
namespace stamp_shape {

// The shape, '0' where a digit stands.
inline constexpr char kShape[] = "00000  00-00-00 00:00:00";

// For the eight bytes of the shape from `offset`: `mask` and `value` hold
// 0xF0 and 0x30 where a digit stands and the byte itself elsewhere, and
// `six` holds 6 at the digits.  A byte b is a digit when b & 0xF0 is 0x30
// and (b + 6) & 0xF0 still is.
struct Word {
  std::uint64_t mask = 0;
  std::uint64_t value = 0;
  std::uint64_t six = 0;
  std::uint64_t digit_mask = 0;
};

constexpr Word word_at(std::size_t offset) {
  Word w;
  for (std::size_t i = 0; i < 8; ++i) {
    const auto c = static_cast<std::uint64_t>(static_cast<unsigned char>(kShape[offset + i]));
    const unsigned shift = static_cast<unsigned>(8 * i);
    if (c == '0') {
      w.mask |= std::uint64_t{0xF0} << shift;
      w.value |= std::uint64_t{0x30} << shift;
      w.six |= std::uint64_t{0x06} << shift;
      w.digit_mask |= std::uint64_t{0xF0} << shift;
    } else {
      w.mask |= std::uint64_t{0xFF} << shift;
      w.value |= c << shift;
    }
  }
  return w;
}

inline constexpr Word kWords[3] = {word_at(0), word_at(8), word_at(16)};

// Every byte of the eight at `text` fits the shape.  Adding 6 carries out
// of a byte only when it is 0xFA or more, which the first test refuses.
inline bool fits(const char* text, const Word& w) {
  // The first byte lowest, whatever the machine's byte order; the
  // compiler makes one load of it.
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    bytes |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return (bytes & w.mask) == w.value && ((bytes + w.six) & w.digit_mask) == (w.value & w.digit_mask);
}

}  // namespace stamp_shape

inline bool read_standard_stamp(std::string_view line, std::int32_t (&values)[7]) {
  if (line.size() < 24) return false;
  const char* text = line.data();
  // All three words are tested before the one branch: a list or header
  // line passes all of them, and any other line fails the first or second.
  // The bitwise "and" of the three as numbers, not "&&", is what keeps
  // them apart from the branch.
  const int shape = int{stamp_shape::fits(text, stamp_shape::kWords[0])} &
                    int{stamp_shape::fits(text + 8, stamp_shape::kWords[1])} &
                    int{stamp_shape::fits(text + 16, stamp_shape::kWords[2])};
  if (shape == 0) return false;
  auto digit = [&](std::size_t column) { return static_cast<std::int32_t>(text[column] - '0'); };
  auto pair = [&](std::size_t column) { return digit(column) * 10 + digit(column + 1); };
  values[0] = ((digit(0) * 10 + digit(1)) * 10 + digit(2)) * 100 + pair(3);
  values[1] = pair(7);
  values[2] = pair(10);
  values[3] = pair(13);
  values[4] = pair(16);
  values[5] = pair(19);
  values[6] = pair(22);
  return true;
}

}  // namespace tolvane

#endif  // TOLVANE_SCAN_LINE_MATCH_H_

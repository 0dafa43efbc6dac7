// Shift JIS helpers: the lead bytes of two-byte characters (the reply
// search, the console encoder) and the full-width forms of ASCII.
#ifndef TOLVANE_TEXT_SJIS_H_
#define TOLVANE_TEXT_SJIS_H_

#include <array>
#include <cstdint>

namespace tolvane {

// True for the bytes that begin a two-byte character: 0x81 to 0x9F and
// 0xE0 to 0xFC.
constexpr bool is_lead_byte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Entry k is the two-byte code (lead * 256 + trail) of the full-width form
// of the ASCII character 0x20 + k.
using FullWidthTable = std::array<std::uint16_t, 95>;
extern const FullWidthTable kFullWidthTable;

// The ASCII character (0x20 to 0x7E) whose full-width form `code` is, or
// `code` itself when it is no such form.  A result above 0xFF therefore
// means "not found".
std::uint16_t to_half_width(std::uint16_t code);

}  // namespace tolvane

#endif  // TOLVANE_TEXT_SJIS_H_

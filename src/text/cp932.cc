#include "text/cp932.h"

#include <cstdint>
#include <cstring>

#include "text/cp932_table.h"
#include "text/sjis.h"

namespace tolvane {
namespace {

// Characters of the Basic Multilingual Plane, which holds every character
// of the code page, written at `out`; gives the end.
char* put_utf8(char16_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

constexpr bool is_trail_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Fills `codes`, which is all zero, once.
bool fill_utf8_codes(cp932_detail::Utf8Code* codes) {
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      const char16_t c = cp932_double_byte(static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail));
      if (c == 0) continue;
      cp932_detail::Utf8Code& code = codes[(lead - 0x80) * 0x100 + trail];
      code.length = static_cast<std::uint8_t>(put_utf8(c, code.bytes) - code.bytes);
    }
  }
  return true;
}

}  // namespace

namespace cp932_detail {

// In static storage, filled in place: too large for a stack.
const Utf8Code* utf8_codes() {
  static Utf8Code codes[0x80 * 0x100];
  static const bool filled = fill_utf8_codes(codes);
  static_cast<void>(filled);
  return codes;
}

}  // namespace cp932_detail

char16_t cp932_double_byte(unsigned char lead, unsigned char trail) {
  if (!is_lead_byte(lead) || !is_trail_byte(trail)) return 0;
  const std::size_t row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
  const std::size_t column = trail < 0x7F ? trail - 0x40 : trail - 0x41;
  return kCp932Table[row][column];
}

int cp932_single_byte(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xA1 && byte <= 0xDF) return 0xFF61 + (byte - 0xA1);  // half-width katakana
  return -1;
}

bool is_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence and the range of its second byte, which
    // rules out overlong forms, surrogates and values above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      const unsigned char lo = k == 1 ? low : 0x80;
      const unsigned char hi = k == 1 ? high : 0xBF;
      if (c < lo || c > hi) return false;
    }
    i += length;
  }
  return true;
}

// A byte from 0x80 on that is no lead byte: a half-width katakana, or no
// character.
char* Cp932Decoder::put_single(unsigned char byte, char* out) {
  const int c = cp932_single_byte(byte);
  return c >= 0 ? put_utf8(static_cast<char16_t>(c), out) : put_replacement(out);
}

// A lead byte and the byte after it, written at `out`; gives the end.
// Tells whether the second byte was used: it is not when the code is
// unmapped and the second byte ASCII or no trail byte, which is then read
// on its own.  (The end is given back, not moved through a reference, so
// that the decoding loop keeps its own in a register.)
char* Cp932Decoder::put_pair(unsigned char lead, unsigned char second, char* out,
                             bool& second_used) {
  second_used = true;
  if (const char16_t c = cp932_double_byte(lead, second)) return put_utf8(c, out);
  out = put_replacement(out);
  if (second < 0x80 || !is_trail_byte(second)) {
    second_used = false;
    return out;
  }
  return put_replacement(out);
}

void Cp932Decoder::finish(std::string& out) {
  if (pending_lead_ < 0) return;
  pending_lead_ = -1;
  out += kReplacementUtf8;
  ++replaced_;
}

char* Cp932Decoder::put_replacement(char* out) {
  std::memcpy(out, kReplacementUtf8.data(), kReplacementUtf8.size());
  ++replaced_;
  return out + kReplacementUtf8.size();
}

}  // namespace tolvane

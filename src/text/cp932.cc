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

// The most UTF-8 bytes one byte of input gives: a half-width katakana, or
// a U+FFFD.
constexpr std::size_t kMostPerByte = 3;

// Each two-byte code's UTF-8, made once from the table, for every pair of
// a byte from 0x80 on and any byte: its UTF-8 bytes and their count (0 for
// a pair that is no mapped code), four bytes that are copied as one.  Read
// with one look-up, a run with --json -S -F took 1.3 times as long as with
// this (128 KiB, which the cache keeps).
struct Utf8Codes {
  struct Code {
    char bytes[3];
    std::uint8_t length;
  };
  Code code[0x80 * 0x100];

  const Code& of(unsigned char lead, unsigned char trail) const {
    return code[(lead - 0x80) * 0x100 + trail];
  }
};
static_assert(sizeof(Utf8Codes::Code) == 4);

// Fills `codes`, which is all zero, once.
bool fill_utf8_codes(Utf8Codes& codes) {
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      const char16_t c = cp932_double_byte(static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail));
      if (c == 0) continue;
      Utf8Codes::Code& code = codes.code[(lead - 0x80) * 0x100 + trail];
      code.length = static_cast<std::uint8_t>(put_utf8(c, code.bytes) - code.bytes);
    }
  }
  return true;
}

// In static storage, filled in place: too large for a stack.
const Utf8Codes& utf8_codes() {
  static Utf8Codes codes;
  static const bool filled = fill_utf8_codes(codes);
  static_cast<void>(filled);
  return codes;
}

// Copies the ASCII run at the start of [in, end) to `out`, eight bytes at
// a time, and moves both past it.  Most runs between Japanese words are
// short: copied by a call for each, and with a pair looked up in two
// tables, a run with --json -S -F took 1.05 times as long.
void copy_ascii_run(const unsigned char*& in, const unsigned char* end, char*& out) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  while (end - in >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in, sizeof word);
    if ((word & kHighBits) != 0) break;
    std::memcpy(out, &word, sizeof word);
    in += 8;
    out += 8;
  }
  while (in < end && *in < 0x80) *out++ = static_cast<char>(*in++);
}

}  // namespace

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

// The text is written in place, into room for the most it can take, which
// is cut to what was written at the end; a character's two bytes are read
// together.  Appended a character at a time through the carried lead byte,
// a run with --json -S -F took about 1.8 times as long.
void Cp932Decoder::decode(std::string_view bytes, std::string& out) {
  const std::size_t start = out.size();
  // The carried lead byte may become one more U+FFFD.
  out.resize(start + kMostPerByte * (bytes.size() + 1));
  char* const first = out.data() + start;
  char* put = first;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = in + bytes.size();
  const Utf8Codes& codes = utf8_codes();
  if (pending_lead_ >= 0 && in < end) {
    // The carried lead byte pairs with the first byte, as if they stood together.
    const auto lead = static_cast<unsigned char>(pending_lead_);
    pending_lead_ = -1;
    if (put_pair(lead, *in, put)) ++in;
  }
  while (in < end) {
    const unsigned char byte = *in;
    if (byte < 0x80) {
      // Most of a capture is ASCII, which is UTF-8 as it stands: a run of
      // it goes over in one piece.
      copy_ascii_run(in, end, put);
    } else if (is_lead_byte(byte)) {
      if (end - in == 1) {
        pending_lead_ = byte;
        break;
      }
      // A mapped code is written as four bytes, of which its length count:
      // its two bytes of input leave room for six.
      const Utf8Codes::Code& code = codes.of(byte, in[1]);
      if (code.length != 0) {
        std::memcpy(put, &code, sizeof code);
        put += code.length;
        in += 2;
        continue;
      }
      in += put_pair(byte, in[1], put) ? 2 : 1;
    } else {
      const int c = cp932_single_byte(byte);
      put = c >= 0 ? put_utf8(static_cast<char16_t>(c), put) : put_replacement(put);
      ++in;
    }
  }
  out.resize(start + static_cast<std::size_t>(put - first));
}

// A lead byte and the byte after it, written at `out`, which moves past
// them.  Tells whether the second byte was used: it is not when the code
// is unmapped and the second byte ASCII or no trail byte, which is then
// read on its own.
bool Cp932Decoder::put_pair(unsigned char lead, unsigned char second, char*& out) {
  if (const char16_t c = cp932_double_byte(lead, second)) {
    out = put_utf8(c, out);
    return true;
  }
  out = put_replacement(out);
  if (second < 0x80 || !is_trail_byte(second)) return false;
  out = put_replacement(out);
  return true;
}

void Cp932Decoder::finish(std::string& out) {
  if (pending_lead_ < 0) return;
  pending_lead_ = -1;
  replace(out);
}

void Cp932Decoder::replace(std::string& out) {
  out += kReplacementUtf8;
  ++replaced_;
}

char* Cp932Decoder::put_replacement(char* out) {
  std::memcpy(out, kReplacementUtf8.data(), kReplacementUtf8.size());
  ++replaced_;
  return out + kReplacementUtf8.size();
}

}  // namespace tolvane

#include "text/cp932.h"

#include "text/cp932_table.h"
#include "text/sjis.h"

namespace tolvane {
namespace {

// Characters of the Basic Multilingual Plane, which holds every character
// of the code page.
void append_utf8(char16_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr bool is_trail_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

std::size_t ascii_run(std::string_view bytes) {
  std::size_t n = 0;
  while (n < bytes.size() && static_cast<unsigned char>(bytes[n]) < 0x80) ++n;
  return n;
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

void Cp932Decoder::decode(std::string_view bytes, std::string& out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Most of a capture is ASCII, which is UTF-8 as it stands: a run of
    // it goes over in one piece.
    if (pending_lead_ < 0) {
      const std::size_t run = ascii_run(bytes.substr(i));
      out.append(bytes.data() + i, run);
      i += run;
      if (i == bytes.size()) break;
    }
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (pending_lead_ >= 0) {
      const auto lead = static_cast<unsigned char>(pending_lead_);
      pending_lead_ = -1;
      if (const char16_t c = cp932_double_byte(lead, byte)) {
        append_utf8(c, out);
        continue;
      }
      replace(out);
      if (byte >= 0x80 && is_trail_byte(byte)) {
        replace(out);
        continue;
      }
    }
    if (is_lead_byte(byte)) {
      pending_lead_ = byte;
    } else if (const int c = cp932_single_byte(byte); c >= 0) {
      append_utf8(static_cast<char16_t>(c), out);
    } else {
      replace(out);
    }
  }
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

}  // namespace tolvane

/*
 * Spells one byte's JSON escape, and appends a whole UTF-8 text by way of JsonAscii::copy, which
 * calls that speller.
 */
#include "output/json_record_escape.h"

namespace tolvane {

char* JsonAscii::put_escape(unsigned char byte, char* out) {
  *out++ = '\\';
  switch (byte) {
    case '"': *out++ = '"'; return out;
    case '\\': *out++ = '\\'; return out;
    case '\b': *out++ = 'b'; return out;
    case '\t': *out++ = 't'; return out;
    case '\n': *out++ = 'n'; return out;
    case '\f': *out++ = 'f'; return out;
    case '\r': *out++ = 'r'; return out;
    default: break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  *out++ = 'u';
  *out++ = '0';
  *out++ = '0';
  *out++ = kHex[byte >> 4];
  *out++ = kHex[byte & 0xF];
  return out;
}

void append_json_escaped(std::string_view utf8, std::string& out) {
  // A name or a field of a few bytes: room for the most it can become.
  const std::size_t start = out.size();
  // copy() checks no output bound, so the full room must exist before the pointers are taken.
  out.resize(start + JsonAscii::kMostPerByte * utf8.size());
  char* const first = out.data() + start;
  char* put = first;
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* const end = in + utf8.size();
  const JsonAscii ascii(false);
  while (in < end) {
    ascii.copy(in, end, put);
    while (in < end && *in >= 0x80) *put++ = static_cast<char>(*in++);
  }
  // Cuts the unused room: for a"b, 18 bytes were added and 4 stay.
  out.resize(start + static_cast<std::size_t>(put - first));
}

}  // namespace tolvane

#include "output/json_record_escape.h"

#include <cstdint>
#include <cstring>

namespace tolvane {
namespace {

constexpr bool needs_escape(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\' || byte == 0x7F;
}

void append_escape(unsigned char byte, std::string& out) {
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Whether any of the eight bytes of `word` needs an escape: one below
// 0x20, or '"', '\\' or 0x7F (bytes from 0x80 on never do).  Each test
// finds a zero byte in the word the usual way, without a false alarm.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr bool has_zero_byte(std::uint64_t w) { return ((w - kOnes) & ~w & kHighBits) != 0; }
constexpr bool has_byte(std::uint64_t w, unsigned char b) { return has_zero_byte(w ^ (kOnes * b)); }
constexpr bool has_escape(std::uint64_t w) {
  return (((w - kOnes * 0x20) & ~w & kHighBits) != 0) || has_byte(w, '"') || has_byte(w, '\\') ||
         has_byte(w, 0x7F);
}

}  // namespace

void append_json_escaped(std::string_view utf8, std::string& out, bool crlf_line_ends) {
  // Runs of plain bytes are copied in one piece, found eight at a time.
  const char* const data = utf8.data();
  const std::size_t size = utf8.size();
  std::size_t plain = 0;
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      if (!has_escape(word)) {
        i += 8;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(data[i]);
    if (!needs_escape(byte)) {
      ++i;
      continue;
    }
    out.append(data + plain, i - plain);
    if (crlf_line_ends && byte == '\r' && i + 1 < size && data[i + 1] == '\n') {
      ++i;  // the CR LF is one line end
      append_escape('\n', out);
    } else {
      append_escape(byte, out);
    }
    plain = ++i;
  }
  out.append(data + plain, size - plain);
}

}  // namespace tolvane

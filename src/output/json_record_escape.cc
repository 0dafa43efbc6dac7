#include "output/json_record_escape.h"

#include <bit>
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

// Sixteen bytes compared at once (GCC's and Clang's vector extension):
// each byte of the result is 0xFF where an escape is needed, else 0.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// The number of bytes in front of the first 0xFF of a half of the result.
int bytes_before_hit(std::uint64_t half) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(half) / 8;
  return std::countl_zero(half) / 8;
}

// The index of the first byte from `i` on that needs an escape, or `size`:
// sixteen bytes at a time, then eight, then one.  Found a byte at a time
// once a group had one, a run with --json -S -F took 1.1 times as long.
std::size_t next_escape(const char* data, std::size_t i, std::size_t size) {
  while (size - i >= 16) {
    Bytes16 b;
    std::memcpy(&b, data + i, sizeof b);
    const Bytes16 hit = (b < 0x20) | (b == '"') | (b == '\\') | (b == 0x7F);
    std::uint64_t half[2];
    std::memcpy(half, &hit, sizeof half);
    if (half[0] != 0) return i + static_cast<std::size_t>(bytes_before_hit(half[0]));
    if (half[1] != 0) return i + 8 + static_cast<std::size_t>(bytes_before_hit(half[1]));
    i += 16;
  }
  while (i < size) {
    if (size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      if (!has_escape(word)) {
        i += 8;
        continue;
      }
    }
    if (needs_escape(static_cast<unsigned char>(data[i]))) return i;
    ++i;
  }
  return size;
}

bool is_crlf(const char* data, std::size_t i, std::size_t size) {
  return data[i] == '\r' && i + 1 < size && data[i + 1] == '\n';
}

}  // namespace

void append_json_escaped(std::string_view utf8, std::string& out, bool crlf_line_ends) {
  // Runs of plain bytes are copied in one piece, found eight at a time.
  const char* const data = utf8.data();
  const std::size_t size = utf8.size();
  std::size_t plain = 0;
  for (std::size_t i = next_escape(data, 0, size); i < size; i = next_escape(data, plain, size)) {
    out.append(data + plain, i - plain);
    if (crlf_line_ends && is_crlf(data, i, size)) {
      ++i;  // the CR LF is one line end
      append_escape('\n', out);
    } else {
      append_escape(static_cast<unsigned char>(data[i]), out);
    }
    plain = i + 1;
  }
  out.append(data + plain, size - plain);
}

void escape_json_in_place(std::string& text, std::size_t from, std::string& scratch) {
  const std::size_t size = text.size();
  for (std::size_t i = next_escape(text.data(), from, size); i < size;
       i = next_escape(text.data(), i + 2, size)) {
    if (!is_crlf(text.data(), i, size)) {
      scratch.assign(text, i, std::string::npos);
      text.resize(i);
      append_json_escaped(scratch, text, true);
      scratch.clear();
      return;
    }
    // "\n" takes the place of the CR LF.
    text[i] = '\\';
    text[i + 1] = 'n';
  }
}

}  // namespace tolvane

/*
 * Folds a key byte by byte into one running hash: start resets it, field and text extend it in
 * call order, digits only reads it.
 */
#include "output/record_id.h"

namespace tolvane {

void RecordId::start(std::string_view kind) {
  hash_ = kOffsetBasis;
  for (const char c : kind) add(static_cast<unsigned char>(c));
}

void RecordId::field(std::string_view bytes) {
  add(kSeparator);
  for (const char c : bytes) add(static_cast<unsigned char>(c));
}

void RecordId::text(std::string_view bytes, bool crlf) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\0') continue;
    // The look-ahead ends with this piece, so a CR LF split between two calls would keep its CR.
    if (crlf && c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    add(c);
  }
}

std::array<char, RecordId::kDigits> RecordId::digits() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::array<char, kDigits> out{};
  for (std::size_t i = 0; i < kDigits; ++i) {
    // Highest four bits first: i = 0 shifts by 60, i = 15 by 0.
    out[i] = kHex[(hash_ >> (4 * (kDigits - 1 - i))) & 0xF];
  }
  return out;
}

}  // namespace tolvane

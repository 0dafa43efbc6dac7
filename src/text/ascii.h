// The ASCII character classes that the converter tests bytes with, as the
// C locale has them, without asking the locale: bytes above 0x7F are in
// none of them and are never folded.
#ifndef TOLVANE_TEXT_ASCII_H_
#define TOLVANE_TEXT_ASCII_H_

namespace tolvane {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

constexpr bool is_ascii_letter(char c) { return is_ascii_lower(c) || (c >= 'A' && c <= 'Z'); }

// isspace() of the C locale: the blank, and tab to carriage return.
constexpr bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// toupper() of the C locale.
constexpr char ascii_upper(char c) {
  return is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace tolvane

#endif  // TOLVANE_TEXT_ASCII_H_

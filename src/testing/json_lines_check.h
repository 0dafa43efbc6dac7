// A strict reader of JSON Lines, for the tests and the fuzz target: every
// line must be valid UTF-8 and one JSON value (RFC 8259) and end in LF.
// It checks the form only and builds nothing.
#ifndef TOLVANE_TESTING_JSON_LINES_CHECK_H_
#define TOLVANE_TESTING_JSON_LINES_CHECK_H_

#include <cstddef>
#include <string_view>

#include "text/cp932.h"

namespace tolvane::testing {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // True when the text is one JSON value with nothing but blanks around it.
  bool whole_value() {
    blanks();
    if (!value(0)) return false;
    blanks();
    return at_ == text_.size();
  }

 private:
  // Records are flat; a deeper nesting is no line of ours.
  static constexpr int kMostDepth = 32;

  int peek() const { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  bool take(char c) {
    if (peek() != static_cast<unsigned char>(c)) return false;
    ++at_;
    return true;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  void blanks() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') ++at_;
  }
  bool digits() {
    const std::size_t first = at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    return at_ > first;
  }
  static bool is_hex(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  bool value(int depth) {
    if (depth > kMostDepth) return false;
    switch (peek()) {
      case '{': return members(depth, '}', true);
      case '[': return members(depth, ']', false);
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }
  // The members of an object (`keyed`) or the elements of an array, after
  // its opening bracket, up to `close`.
  bool members(int depth, char close, bool keyed) {
    ++at_;
    blanks();
    if (take(close)) return true;
    for (;;) {
      blanks();
      if (keyed) {
        if (!string()) return false;
        blanks();
        if (!take(':')) return false;
        blanks();
      }
      if (!value(depth + 1)) return false;
      blanks();
      if (take(close)) return true;
      if (!take(',')) return false;
    }
  }
  bool string() {
    if (!take('"')) return false;
    for (;;) {
      const int c = peek();
      if (c < 0x20) return false;  // the end of the text, or a raw control byte
      ++at_;
      if (c == '"') return true;
      if (c != '\\') continue;
      const int e = peek();
      ++at_;
      if (e == 'u') {
        for (int k = 0; k < 4; ++k, ++at_) {
          if (!is_hex(peek())) return false;
        }
      } else if (std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) ==
                     std::string_view::npos ||
                 e < 0) {
        return false;
      }
    }
  }
  bool number() {
    take('-');
    if (take('0')) {
      if (peek() >= '0' && peek() <= '9') return false;
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// True when `bytes` are lines that each end in LF and are each valid
// UTF-8 and one JSON object.  Empty text has no line and passes.
inline bool are_json_lines(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return false;
    const std::string_view line = bytes.substr(0, end);
    if (!is_utf8(line) || line.empty() || line.front() != '{' || !JsonReader(line).whole_value()) {
      return false;
    }
    bytes.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_JSON_LINES_CHECK_H_

/*
 * Turns CP932 bytes that arrive in pieces into UTF-16, one character at a time; a lead byte that
 * ends a piece stays in carried_ until the next convert pairs it or finish gives it up as U+FFFD.
 */
#include "os/wide_console_encoder.h"

#include <windows.h>

#include "os/console.h"
#include "text/sjis.h"

namespace tolvane {

void WideConsoleEncoder::convert(std::string_view piece, std::wstring& out) {
  out.clear();
  std::size_t at = 0;
  // The carried lead byte and the piece's first byte make the first pair.
  char pair[2] = {carried_, 0};
  if (carried_ != 0) {
    carried_ = 0;
    // An empty piece completes nothing, so the byte goes back to waiting.
    if (piece.empty()) {
      carried_ = pair[0];
      return;
    }
    pair[1] = piece[0];
    const std::size_t used = undecodable_length(std::string_view(pair, 2));
    wchar_t ch = 0;
    if (::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, pair, 2, &ch, 1) == 1) {
      out.push_back(ch);
      at = 1;
    } else {
      out.push_back(L'\xFFFD');
      // The carried byte is not part of piece, so it is taken off the count: 2 used skips
      // piece[0], while 1 used leaves the index at 0 and the loop below converts that byte, such
      // as a line feed, by itself.
      at = used - 1;
    }
  }
  while (at < piece.size()) {
    const unsigned char byte = static_cast<unsigned char>(piece[at]);
    if (byte < 0x80) {
      out.push_back(static_cast<wchar_t>(byte));
      ++at;
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      // Half-width katakana: U+FF61 to U+FF9F, in the order of CP932.
      out.push_back(static_cast<wchar_t>(0xFF61 + (byte - 0xA1)));
      ++at;
    } else if (!is_lead_byte(byte)) {
      out.push_back(L'\xFFFD');
      ++at;
    } else if (at + 1 == piece.size()) {
      carried_ = piece[at];
      ++at;
    } else {
      wchar_t ch = 0;
      if (::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, piece.data() + at, 2, &ch, 1) == 1) {
        out.push_back(ch);
        at += 2;
      } else {
        out.push_back(L'\xFFFD');
        at += undecodable_length(piece.substr(at));
      }
    }
  }
}

void WideConsoleEncoder::finish(std::wstring& out) {
  out.clear();
  if (carried_ == 0) return;
  carried_ = 0;
  out.push_back(L'\xFFFD');
}

}  // namespace tolvane

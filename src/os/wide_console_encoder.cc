/*
 * Turns CP932 pieces into UTF-16 by way of UTF-8, with the decoder holding a split character's
 * first byte between calls.
 */
#include "os/wide_console_encoder.h"

#include <windows.h>

namespace tolvane {

void utf8_to_wide(std::string_view utf8, std::wstring& out) {
  out.clear();
  // MultiByteToWideChar fails on a size of 0, which a piece holding only a lead byte leads to.
  if (utf8.empty()) return;
  const int size = static_cast<int>(utf8.size());
  // Measures only: the three bytes of U+FFFD give 1, no terminator counted.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  out.resize(static_cast<std::size_t>(length));
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
}

void WideConsoleEncoder::convert(std::string_view piece, std::wstring& out) {
  utf8_.clear();
  decoder_.decode(piece, utf8_);
  utf8_to_wide(utf8_, out);
}

void WideConsoleEncoder::finish(std::wstring& out) {
  utf8_.clear();
  decoder_.finish(utf8_);
  utf8_to_wide(utf8_, out);
}

}  // namespace tolvane

// The Windows console's converter (console_win32.cc, built on Windows
// only): the console's CP932 byte stream turned into UTF-16.
#ifndef TOLVANE_OS_WIDE_CONSOLE_ENCODER_H_
#define TOLVANE_OS_WIDE_CONSOLE_ENCODER_H_

#include <string>
#include <string_view>

#include "text/cp932.h"

namespace tolvane {

// Converts the console's CP932 byte stream into UTF-16 for WriteConsoleW,
// decoded by the project's table (text/cp932.h) as JSON text and the
// POSIX terminal are, so that broken bytes show as they do there: a lead
// byte at the end of a piece waits for the next one, every byte that is
// not Shift JIS becomes U+FFFD, and a broken lead byte keeps an ASCII
// byte behind it.
class WideConsoleEncoder {
 public:
  // Replaces `out` with the conversion of `piece`, behind any byte carried
  // from the piece before.
  void convert(std::string_view piece, std::wstring& out);

  // Replaces `out` with U+FFFD for a carried byte, or empties it.
  void finish(std::wstring& out);

 private:
  Cp932Decoder decoder_;
  std::string utf8_;  // the decoder's text; reused
};

// Replaces `out` with the UTF-16 of the UTF-8 text `utf8`.
void utf8_to_wide(std::string_view utf8, std::wstring& out);

}  // namespace tolvane

#endif  // TOLVANE_OS_WIDE_CONSOLE_ENCODER_H_

// The Windows console's converter (console_win32.cc, built on Windows
// only): the console's CP932 byte stream turned into UTF-16.
#ifndef TOLVANE_OS_WIDE_CONSOLE_ENCODER_H_
#define TOLVANE_OS_WIDE_CONSOLE_ENCODER_H_

#include <string>
#include <string_view>

namespace tolvane {

// Converts the console's CP932 byte stream into UTF-16 for WriteConsoleW,
// with the rules of the POSIX encoder: a lead byte at the end of a piece
// waits for the next one, bytes that do not decode become U+FFFD, and a
// broken lead byte keeps an ASCII byte behind it.
class WideConsoleEncoder {
 public:
  // Replaces `out` with the conversion of `piece`, behind any byte carried
  // from the piece before.
  void convert(std::string_view piece, std::wstring& out);

  // Replaces `out` with U+FFFD for a carried byte, or empties it.
  void finish(std::wstring& out);

 private:
  char carried_ = 0;  // a lead byte is never 0
};

}  // namespace tolvane

#endif  // TOLVANE_OS_WIDE_CONSOLE_ENCODER_H_

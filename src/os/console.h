// The console as the user's terminal shows it.  Everything the converter
// writes is CP932; a terminal that speaks another encoding able to show
// Japanese (UTF-8 nearly everywhere, EUC-JP on some older systems, UTF-16
// on a Windows console) gets each piece converted into that encoding, in
// one write.  Files, pipes and terminals that speak Shift JIS themselves
// get the bytes as they are.
//
// Each system has its own console: console_posix.cc converts with iconv
// (terminal_encoder.h), console_win32.cc writes a Windows console in
// UTF-16 (wide_console_encoder.h).
#ifndef TOLVANE_OS_CONSOLE_H_
#define TOLVANE_OS_CONSOLE_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "os/byte_sink.h"
#include "text/sjis.h"

namespace tolvane {

// True when `fd` is a terminal (on Windows: a console).
bool is_terminal(int fd);

// The sink for the console descriptor `fd` (standard output or standard
// error), decided once: converting when `fd` is a terminal whose encoding
// can show Japanese and is not Shift JIS (on Windows: a console, written
// in UTF-16), otherwise writing the bytes as they are.
std::unique_ptr<ByteSink> open_console(int fd);

// The sink for text that is UTF-8 already (JSON Lines) on the console
// descriptor `fd`: its bytes go out as they are whatever the locale, and a
// Windows console gets them in UTF-16.
std::unique_ptr<ByteSink> open_utf8_console(int fd);

// How many bytes a character that does not decode takes at the start of
// `in`, for both systems' converters: a lead byte swallows a non-ASCII
// byte behind it, but never an ASCII one, so that a CR LF or a letter
// behind a broken character is kept.
inline std::size_t undecodable_length(std::string_view in) {
  if (in.size() >= 2 && is_lead_byte(static_cast<unsigned char>(in[0])) &&
      static_cast<unsigned char>(in[1]) >= 0x80) {
    return 2;
  }
  return 1;
}

}  // namespace tolvane

#endif  // TOLVANE_OS_CONSOLE_H_

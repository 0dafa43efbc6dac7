// The console as the user's terminal shows it.  Everything the converter
// writes is CP932; a terminal that speaks another encoding able to show
// Japanese (UTF-8 nearly everywhere, EUC-JP on some older systems, UTF-16
// on a Windows console) gets each piece converted into that encoding, in
// one write.  Files, pipes and terminals that speak Shift JIS themselves
// get the bytes as they are.
//
// Both systems decode the CP932 with the project's table (text/cp932.h),
// as JSON text is decoded: console_posix.cc gives a UTF-8 terminal the
// table's text and converts it with iconv for any other encoding
// (terminal_encoder.h), console_win32.cc writes a Windows console in
// UTF-16 (wide_console_encoder.h).
#ifndef TOLVANE_OS_CONSOLE_H_
#define TOLVANE_OS_CONSOLE_H_

#include <memory>
#include <string_view>

#include "os/byte_sink.h"

namespace tolvane {

// A console that shows a name as the system gave it (the bytes of a file
// name, or of a word of the command line), rather than as CP932: on POSIX
// a terminal gets its bytes as they are, since the user typed them in the
// terminal's encoding; a Windows console reads them in the ANSI code page,
// as the command line delivers them.
class NameWriter {
 public:
  virtual ~NameWriter() = default;
  // Writes `name`; false when the write failed or was short.
  virtual bool write_name(std::string_view name) = 0;
};

// The name writer of a sink that open_console made for a terminal, or
// null: a file, a pipe or a Shift JIS terminal gets a name's bytes with
// the text around them, as any other sink does.
NameWriter* name_writer(ByteSink& console);

// True when `fd` is a terminal (on Windows: a console).
bool is_terminal(int fd);

// The sink for the console descriptor `fd` (standard output or standard
// error), decided once: converting when `fd` is a terminal whose encoding
// can show Japanese and is not Shift JIS (on Windows: a console, written
// in UTF-16), otherwise writing the bytes as they are.
std::unique_ptr<ByteSink> open_console(int fd);

// The sink for a text that is no record (the help) on the console
// descriptor `fd`: converted as open_console converts for a terminal, and
// for the locale's encoding when `fd` is a file or a pipe (on Windows,
// where a pipe's encoding is the ANSI code page, the bytes as they are).
std::unique_ptr<ByteSink> open_locale_console(int fd);

// The sink for text that is UTF-8 already (JSON Lines) on the console
// descriptor `fd`: its bytes go out as they are whatever the locale, and a
// Windows console gets them in UTF-16.
std::unique_ptr<ByteSink> open_utf8_console(int fd);

}  // namespace tolvane

#endif  // TOLVANE_OS_CONSOLE_H_

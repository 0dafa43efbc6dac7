// The POSIX console's converter (console_posix.cc, built on POSIX only):
// the console's CP932 byte stream decoded by the project's table and, for
// a terminal that does not speak UTF-8, turned with iconv into the encoding
// that it speaks, which the locale tells.
#ifndef TOLVANE_OS_TERMINAL_ENCODER_H_
#define TOLVANE_OS_TERMINAL_ENCODER_H_

#include <iconv.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "os/byte_sink.h"
#include "text/cp932.h"

namespace tolvane {

// Converts the console's CP932 byte stream into a terminal's encoding,
// piece by piece, the way a Shift JIS terminal would have read the stream:
// a two-byte character whose lead byte ends one piece and whose trail byte
// begins the next comes out whole.
//
// The project's decoder (text/cp932.h) reads the stream, as it reads JSON
// text, so that a terminal shows the characters and the broken bytes of a
// record as its JSON gives them: every byte that is not Shift JIS becomes
// one U+FFFD, and a lead byte followed by an ASCII byte that does not
// complete a character is replaced alone, the ASCII byte kept.  A UTF-8
// terminal gets the decoder's text as it is; for any other encoding iconv
// converts it, and a character that has no form there is replaced: by
// U+FFFD where the target encoding has it, else the geta mark U+3013 (the
// JIS mark for a character that cannot be shown, which EUC-JP has), else
// "?".
class TerminalEncoder {
 public:
  // An encoder into `codeset` (a name as nl_langinfo(CODESET) gives it),
  // or null when output for that codeset goes out as it is: iconv does not
  // know it, it cannot show Japanese text (ASCII, Latin-1), or it is Shift
  // JIS already.
  static std::unique_ptr<TerminalEncoder> for_codeset(const std::string& codeset);

  ~TerminalEncoder();
  TerminalEncoder(const TerminalEncoder&) = delete;
  TerminalEncoder& operator=(const TerminalEncoder&) = delete;

  // Replaces `out` with the conversion of `piece`, behind any byte carried
  // from the piece before.  A lead byte at the end of `piece` is carried
  // to the next call instead of being converted.
  void convert(std::string_view piece, std::string& out);

  // Replaces `out` with the replacement for the carried byte, which no
  // piece will complete any more, and forgets it; `out` is left empty when
  // nothing is carried.
  void finish(std::string& out);

 private:
  TerminalEncoder(iconv_t encode, std::string replacement);

  void encode(std::string_view utf8, std::string& out);

  Cp932Decoder decoder_;
  iconv_t encode_;  // UTF-8 to the target, or (iconv_t)-1 when that is UTF-8
  std::string replacement_;
  std::string utf8_;  // the middle step for targets other than UTF-8; reused
};

// A ByteSink that converts with `encoder`, or passes the bytes through
// unchanged when it is null, and writes each piece to `out` with one write.
// A carried lead byte still waiting when the sink is destroyed is written
// as the replacement.
class ConsoleSink final : public ByteSink {
 public:
  ConsoleSink(ByteSink& out, std::unique_ptr<TerminalEncoder> encoder)
      : out_(out), encoder_(std::move(encoder)) {}
  ~ConsoleSink() override;
  ConsoleSink(const ConsoleSink&) = delete;
  ConsoleSink& operator=(const ConsoleSink&) = delete;

  // A piece that is only a carried lead byte writes nothing.  Returns false
  // when the write failed or was short.
  bool write(const char* data, std::size_t size) override;

  // Writes the replacement for a carried lead byte, if there is one.
  // Returns false when that write failed or was short.
  bool finish();

 private:
  ByteSink& out_;
  std::unique_ptr<TerminalEncoder> encoder_;
  std::string converted_;  // reused, so that steady output allocates nothing
};

// The locale that the environment names for LC_CTYPE: `requested` is the
// name as the environment gives it (LC_ALL, else LC_CTYPE, else LANG, the
// first one set and not empty, as setlocale looks them up), such as
// "ja_JP.UTF-8"; `name` and `codeset` are those of the locale setlocale
// loaded, such as "C" and "ANSI_X3.4-1968", both empty when no installed
// locale has that name.  The process's own locale is left as it was.
struct EnvironmentLocale {
  std::string requested;
  std::string name;
  std::string codeset;
};
EnvironmentLocale environment_locale();

// The encoding that a terminal is taken to speak under `locale`: its
// codeset, except that the C and POSIX locales count as UTF-8.  They are
// what a system runs in when no locale is configured at all (many
// containers and ssh sessions), and the terminal there is nearly always a
// UTF-8 one; taken at their word (ASCII) they would leave it showing raw
// Shift JIS.  A locale that is not installed (LANG=ja_JP.UTF-8 on a
// machine that has only C.utf8, the usual case in containers and over ssh)
// is read by the codeset its name gives: the part after the ".", up to any
// "@modifier"; a name without one counts as UTF-8, as C does.
std::string terminal_codeset(const EnvironmentLocale& locale);

}  // namespace tolvane

#endif  // TOLVANE_OS_TERMINAL_ENCODER_H_

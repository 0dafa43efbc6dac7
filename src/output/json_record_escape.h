// The inside of a JSON string: '"' and '\' behind a backslash, the control
// characters (U+0000 to U+001F, and U+007F, which a terminal would act on)
// as \b, \t, \n, \f, \r or \u00xx; every other character as it stands.
#ifndef TOLVANE_OUTPUT_JSON_RECORD_ESCAPE_H_
#define TOLVANE_OUTPUT_JSON_RECORD_ESCAPE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// ASCII into the inside of a JSON string, as a policy of Cp932Decoder,
// so that a text is decoded and escaped in one pass.  With
// `crlf_line_ends`, a CR LF is one line end, written as \n: the bytes of
// a body as they go out, each line ending with CR LF.  With
// `dropped_nuls`, a NUL byte, which ends a line's text in the other
// formats, is left out and counted there; without, it is escaped.
class JsonAscii {
 public:
  // The most that a byte becomes: \u00xx.
  static constexpr std::size_t kMostPerByte = 6;

  explicit JsonAscii(bool crlf_line_ends, std::size_t* dropped_nuls = nullptr)
      : crlf_line_ends_(crlf_line_ends), dropped_nuls_(dropped_nuls) {}

  // Passes on the run of ASCII at `in`, up to the first byte from 0x80
  // on or `end`, and moves both past it.  (With eight plain bytes at a
  // time found by testing words, runs with --json took 0.97 to 1.03 times
  // as long as with this loop: not worth a second spelling of the rule.)
  void copy(const unsigned char*& in, const unsigned char* end, char*& out) const {
    for (; in < end && *in < 0x80; ++in) {
      if (!needs_escape(*in)) {
        *out++ = static_cast<char>(*in);
        continue;
      }
      if (crlf_line_ends_ && *in == '\r' && end - in >= 2 && in[1] == '\n') ++in;
      if (*in == '\0' && dropped_nuls_ != nullptr) {
        ++*dropped_nuls_;
        continue;
      }
      out = put_escape(*in, out);
    }
  }

 private:
  static constexpr bool needs_escape(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\' || byte == 0x7F;
  }

  // The escape of a byte that needs one, written at `out`; gives its end.
  static char* put_escape(unsigned char byte, char* out);

  bool crlf_line_ends_;
  std::size_t* dropped_nuls_;
};

// Appends `utf8` to `out` so that it stands inside the quotes of a JSON
// string.  Bytes from 0x80 on are copied: `utf8` must be valid UTF-8.
void append_json_escaped(std::string_view utf8, std::string& out);

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_JSON_RECORD_ESCAPE_H_

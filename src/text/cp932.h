// Shift JIS text as code page 932 reads it (with the NEC and IBM rows),
// turned into UTF-8 by a table of our own, so that every system gives the
// same bytes.
#ifndef TOLVANE_TEXT_CP932_H_
#define TOLVANE_TEXT_CP932_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/sjis.h"

namespace tolvane {

// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

namespace cp932_detail {

// A two-byte code's UTF-8: its bytes and their count (0 for a pair that is
// no mapped code), four bytes that are copied as one.
struct Utf8Code {
  char bytes[3];
  std::uint8_t length;
};
static_assert(sizeof(Utf8Code) == 4);

// The codes of every pair of a byte from 0x80 on and any byte, at
// (first - 0x80) * 0x100 + second, made once from the table.  Read with
// one look-up, a run with --json -S -F took 1.3 times as long as with
// this (128 KiB, which the cache keeps).
const Utf8Code* utf8_codes();

}  // namespace cp932_detail

// How the decoder passes ASCII on: as it stands.  Another policy, of the
// caller's, may write it otherwise (escaped, inside a JSON string): it
// has kMostPerByte, the most bytes that one ASCII byte becomes, and
// copy(in, end, out), which passes on the run of ASCII at `in`, up to the
// first byte from 0x80 on or `end`, and moves both past it.
struct PlainAscii {
  static constexpr std::size_t kMostPerByte = 1;

  static void copy(const unsigned char*& in, const unsigned char* end, char*& out) {
    while (in < end && *in < 0x80) *out++ = static_cast<char>(*in++);
  }
};

// Decodes a text that may come in pieces: a lead byte at the end of one
// piece pairs with the first byte of the next.
//
// Every byte that is not valid Shift JIS becomes one U+FFFD: 0x80, 0xA0
// and 0xFD to 0xFF; a lead byte whose code the code page does not map, or
// that has no trail byte after it.  The trail byte of an unmapped code
// goes with it when it is no ASCII character; an ASCII one is decoded on
// its own, so that a stray lead byte never hides the line end or the
// character behind it.
class Cp932Decoder {
 public:
  // Appends the UTF-8 of `bytes` to `out`, its ASCII passed on by
  // `ascii`.  A lead byte that ends them waits for the next call or for
  // finish().
  template <typename Ascii = PlainAscii>
  void decode(std::string_view bytes, std::string& out, const Ascii& ascii = Ascii());

  // Ends the text: a lead byte still waiting becomes U+FFFD.
  void finish(std::string& out);

  // How many bytes became U+FFFD since the decoder was made.
  std::size_t replaced() const { return replaced_; }

 private:
  // The text is decoded in chunks of this many bytes into a buffer on the
  // stack, which the cache keeps, and appended from there: no room is
  // made (and zeroed) in `out` for the most that the text could become.
  static constexpr std::size_t kChunk = 4096;

  template <typename Ascii>
  char* decode_chunk(const unsigned char* in, const unsigned char* end, char* put,
                     const Ascii& ascii);
  char* put_single(unsigned char byte, char* out);
  char* put_replacement(char* out);
  char* put_pair(unsigned char lead, unsigned char second, char* out, bool& second_used);

  int pending_lead_ = -1;  // a lead byte waiting for its trail byte
  std::size_t replaced_ = 0;
};

// The character of the two-byte code `lead` `trail`, or 0 when code page
// 932 has none.
char16_t cp932_double_byte(unsigned char lead, unsigned char trail);

// The character of a byte on its own (ASCII and the half-width katakana),
// or -1 when it is none alone (a lead byte, or not valid Shift JIS).
int cp932_single_byte(unsigned char byte);

// True when `bytes` are well-formed UTF-8 (shortest forms, no surrogates,
// nothing above U+10FFFF): a name that the system gives may be UTF-8
// already rather than Shift JIS.
bool is_utf8(std::string_view bytes);

template <typename Ascii>
void Cp932Decoder::decode(std::string_view bytes, std::string& out, const Ascii& ascii) {
  // Room for a chunk, and for the carried lead byte, which may become one
  // more U+FFFD; the copies of four and eight bytes need no more.
  constexpr std::size_t kMostPerByte = std::max<std::size_t>(Ascii::kMostPerByte, 3);
  char buffer[kChunk * kMostPerByte + 3];
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = in + bytes.size();
  while (in < end) {
    const unsigned char* stop = in + std::min<std::size_t>(kChunk, end - in);
    // A chunk does not end with a CR, so that a policy sees a CR LF whole.
    if (stop < end && stop[-1] == '\r' && stop - in > 1) --stop;
    out.append(buffer, decode_chunk(in, stop, buffer, ascii));
    in = stop;
  }
}

// A character's two bytes are read together, and a run of them in a loop
// of its own.  Appended a character at a time through the carried lead
// byte, a run with --json -S -F took about 1.8 times as long.
template <typename Ascii>
char* Cp932Decoder::decode_chunk(const unsigned char* in, const unsigned char* const end,
                                 char* put, const Ascii& ascii) {
  if (pending_lead_ >= 0) {
    // The carried lead byte pairs with the first byte, as if they stood together.
    const auto lead = static_cast<unsigned char>(pending_lead_);
    pending_lead_ = -1;
    bool second_used;
    put = put_pair(lead, *in, put, second_used);
    if (second_used) ++in;
  }
  const cp932_detail::Utf8Code* const codes = cp932_detail::utf8_codes();
  while (in < end) {
    unsigned char byte = *in;
    if (byte < 0x80) {
      // Most of a capture's bytes outside Japanese words are ASCII.
      ascii.copy(in, end, put);
      continue;
    }
    if (!is_lead_byte(byte)) {
      put = put_single(byte, put);
      ++in;
      continue;
    }
    for (;;) {
      if (end - in == 1) {
        pending_lead_ = byte;
        return put;
      }
      // A mapped code is written as four bytes, of which its length
      // count: its two bytes of input leave room for six.
      const cp932_detail::Utf8Code& code = codes[(byte - 0x80) * 0x100 + in[1]];
      if (code.length == 0) {
        bool second_used;
        put = put_pair(byte, in[1], put, second_used);
        in += second_used ? 2 : 1;
        break;
      }
      std::memcpy(put, &code, sizeof code);
      put += code.length;
      in += 2;
      if (in == end || !is_lead_byte(byte = *in)) break;
    }
  }
  return put;
}

}  // namespace tolvane

#endif  // TOLVANE_TEXT_CP932_H_

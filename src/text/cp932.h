// Shift JIS text as code page 932 reads it (with the NEC and IBM rows),
// turned into UTF-8 by a table of our own, so that every system gives the
// same bytes.
#ifndef TOLVANE_TEXT_CP932_H_
#define TOLVANE_TEXT_CP932_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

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
  // Appends the UTF-8 of `bytes` to `out`.  A lead byte that ends them
  // waits for the next call or for finish().
  void decode(std::string_view bytes, std::string& out);

  // Ends the text: a lead byte still waiting becomes U+FFFD.
  void finish(std::string& out);

  // How many bytes became U+FFFD since the decoder was made.
  std::size_t replaced() const { return replaced_; }

 private:
  void replace(std::string& out);
  char* put_replacement(char* out);
  bool put_pair(unsigned char lead, unsigned char second, char*& out);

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

}  // namespace tolvane

#endif  // TOLVANE_TEXT_CP932_H_

// A record's identity in JSON Lines: 64-bit FNV-1a over a key made of what
// the screens showed of it, so that the same message captured twice, in
// one capture or in two, under any log name, gets the same id on every
// system.  The key is the kind's JSON name and, each behind a byte 0x1F,
// the fields that the kind's table names, in their Shift JIS bytes as the
// screen shows them; the text of a record whose fields do not tell it
// apart (an announcement, a usage statement) comes last.
#ifndef TOLVANE_OUTPUT_RECORD_ID_H_
#define TOLVANE_OUTPUT_RECORD_ID_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace tolvane {

class RecordId {
 public:
  // The digits of an id: 16 lower-case hexadecimal digits.
  static constexpr std::size_t kDigits = 16;

  // Starts a key with the kind's name.
  void start(std::string_view kind);

  // Adds a field (or the start of the text) behind its separator.
  void field(std::string_view bytes);

  // Adds a piece of the text: bytes as a text-mode reader gives them, or
  // raw with `crlf` (a CR LF is the line end LF).  A NUL is left out, as
  // JSON leaves it out.
  void text(std::string_view bytes, bool crlf);

  std::array<char, kDigits> digits() const;

 private:
  void add(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= kPrime;
  }

  static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325u;
  static constexpr std::uint64_t kPrime = 0x100000001b3u;
  static constexpr unsigned char kSeparator = 0x1F;

  std::uint64_t hash_ = kOffsetBasis;
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_RECORD_ID_H_

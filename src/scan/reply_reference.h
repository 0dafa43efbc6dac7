// Finding the number of the message that a corner message answers, from
// its title.
#ifndef TOLVANE_SCAN_REPLY_REFERENCE_H_
#define TOLVANE_SCAN_REPLY_REFERENCE_H_

#include <cstddef>
#include <cstdint>

namespace tolvane {

// The longest title: the rest of an 81-byte line from column 35, and its NUL.
inline constexpr std::size_t kFoldBufferSize = 82;

// Folds the first `length` bytes of `title` into `folded` and terminates
// it: full-width ASCII forms become ASCII, lower-case letters upper case.
// Folding never lengthens the text, so `folded` holds length + 1 bytes.
void fold_bytes(const char* title, std::size_t length, char* folded);

// The number that `title` names as the message it answers, or 0.  A
// reference R is accepted when 1 <= R <= 9998 and it is one of the 200
// numbers that end at `own_number`, counted cyclically modulo 10000.
std::int16_t find_reply_reference(const char* title, std::int32_t own_number);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_REPLY_REFERENCE_H_

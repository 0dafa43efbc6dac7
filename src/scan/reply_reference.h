// Finding the number of the message that a corner message answers, from
// its title.
#ifndef TOLVANE_SCAN_REPLY_REFERENCE_H_
#define TOLVANE_SCAN_REPLY_REFERENCE_H_

#include <cstddef>
#include <cstdint>

namespace tolvane {

// The longest title: the rest of an 81-byte line from column 35, and its NUL.
inline constexpr std::size_t kFoldBufferSize = 82;

// Folds `title` (a C string) into `folded`: full-width ASCII forms become
// ASCII, lower-case letters upper case.  `folded` holds at least
// strlen(title) + 1 bytes.
void fold_title(const char* title, char* folded);

// The number that `title` names as the message it answers, or 0.  A
// reference R is accepted when 1 <= R <= 9998 and it is one of the 200
// numbers that end at `own_number`, counted cyclically modulo 10000.
std::int16_t find_reply_reference(const char* title, std::int32_t own_number);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_REPLY_REFERENCE_H_

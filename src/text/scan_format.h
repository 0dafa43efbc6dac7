// Formatted scanning of screen numbers, giving exactly what sscanf gives
// for formats made of %d conversions (with or without a width), whitespace
// directives and literal bytes.
#ifndef TOLVANE_TEXT_SCAN_FORMAT_H_
#define TOLVANE_TEXT_SCAN_FORMAT_H_

#include <cstdint>

namespace tolvane {

// Scans the C string `input` with `format` as sscanf would.  Returns the
// number of conversions made, or -1 (EOF) when the input ended before the
// first conversion and before any matching failure.  values[i] receives
// the i-th converted number; unconverted entries are left untouched.  A
// digit run too long for any integer type keeps the low 32 bits of its
// exact value (C leaves that overflow undefined), so its low 16 bits are
// exact too.  At most `max_values` conversions are made.
int scan_ints(const char* input, const char* format, std::int32_t* values,
              int max_values);

}  // namespace tolvane

#endif  // TOLVANE_TEXT_SCAN_FORMAT_H_

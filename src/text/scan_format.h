// Formatted scanning of screen numbers, giving exactly what sscanf gives
// for formats made of %d conversions (with or without a width), whitespace
// directives and literal bytes.
#ifndef TOLVANE_TEXT_SCAN_FORMAT_H_
#define TOLVANE_TEXT_SCAN_FORMAT_H_

#include <cstdint>
#include <initializer_list>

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

// Where one converted number goes: a 16-bit field gets its low 16 bits, as
// a %hd would, a 32-bit one all of it.
class ScanField {
 public:
  ScanField(std::int16_t* field) : narrow_(field) {}  // NOLINT: a field of the list
  ScanField(std::int32_t* field) : wide_(field) {}    // NOLINT

  void store(std::int32_t value) const {
    if (narrow_ != nullptr) {
      *narrow_ = static_cast<std::int16_t>(value);
    } else {
      *wide_ = value;
    }
  }

 private:
  std::int16_t* narrow_ = nullptr;
  std::int32_t* wide_ = nullptr;
};

// Scans as scan_ints does and stores the i-th converted number into the
// i-th field; a field whose conversion was not made keeps its value.
// Returns what scan_ints returns.
int scan_fields(const char* input, const char* format, std::initializer_list<ScanField> fields);

}  // namespace tolvane

#endif  // TOLVANE_TEXT_SCAN_FORMAT_H_

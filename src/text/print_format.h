// Formatted printing of the record headers, giving exactly what snprintf
// gives for formats made of literal bytes and the conversions %d, %ld and
// %s, with the flags '-' and '0' and a width.  The headers are built for
// every record, and the C library's general printf took most of the time
// the converter spends outside the system's writes.
#ifndef TOLVANE_TEXT_PRINT_FORMAT_H_
#define TOLVANE_TEXT_PRINT_FORMAT_H_

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace tolvane {

// One value for a conversion: a number for %d and %ld (an int or a long,
// widened), a C string for %s.
class PrintArg {
 public:
  PrintArg(int value) : number_(value) {}    // NOLINT: a value of the list
  PrintArg(long value) : number_(value) {}   // NOLINT
  PrintArg(const char* text) : text_(text) {}  // NOLINT

  long number() const { return number_; }
  const char* text() const { return text_; }

 private:
  long number_ = 0;
  const char* text_ = nullptr;
};

// Writes `format` with `args` into `buffer` as
// snprintf(buffer, size, format, args...) does: at most size - 1 bytes and
// a NUL (nothing when size is 0).  Returns the length of the whole text,
// as snprintf does, also when it was cut.  The arguments must match the
// conversions in number and kind, as they must for snprintf.
int print_format(char* buffer, std::size_t size, std::string_view format,
                 std::initializer_list<PrintArg> args);

}  // namespace tolvane

#endif  // TOLVANE_TEXT_PRINT_FORMAT_H_

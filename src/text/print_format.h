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

#include "text/ascii.h"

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

// One step of a format split up in advance: the literal bytes in front of
// a conversion, then the conversion ('d' for %d and %ld, 's' for %s, 0
// after the last literal).
struct FormatStep {
  std::size_t literal_begin = 0;
  std::size_t literal_length = 0;
  char conversion = 0;
  bool left = false;
  bool zeros = false;
  std::size_t width = 0;
};

template <std::size_t N>
struct FormatSteps {
  FormatStep steps[N];
};

constexpr std::size_t format_step_count(std::string_view format) {
  std::size_t count = 1;
  for (char c : format) count += c == '%' ? 1 : 0;
  return count;
}

// Splits `format`, made of literal bytes and the conversions above, into
// its steps; at compile time for the formats of the layouts.
template <std::size_t N>
constexpr FormatSteps<N> split_format(std::string_view format) {
  FormatSteps<N> out{};
  std::size_t i = 0;
  for (std::size_t n = 0; n < N; ++n) {
    FormatStep& step = out.steps[n];
    step.literal_begin = i;
    while (i < format.size() && format[i] != '%') ++i;
    step.literal_length = i - step.literal_begin;
    if (i == format.size()) break;
    for (++i; format[i] == '-' || format[i] == '0'; ++i) {
      (format[i] == '-' ? step.left : step.zeros) = true;
    }
    for (; is_ascii_digit(format[i]); ++i) {
      step.width = step.width * 10 + static_cast<std::size_t>(format[i] - '0');
    }
    if (format[i] == 'l') ++i;
    step.conversion = format[i] == 's' ? 's' : 'd';
    ++i;
  }
  return out;
}

// print_format over a format split in advance.  When the whole text fits
// the buffer, as a record's header always does, it is written without the
// checks for cutting; otherwise the general way cuts it as snprintf would.
int print_steps(char* buffer, std::size_t size, std::string_view format,
                const FormatStep* steps, std::size_t count,
                std::initializer_list<PrintArg> args);

// print_format for a format known at compile time (a layout's literal),
// split once by the compiler.
template <const std::string_view& Format>
int print_format(char* buffer, std::size_t size, std::initializer_list<PrintArg> args) {
  static constexpr std::size_t kCount = format_step_count(Format);
  static constexpr FormatSteps<kCount> kSteps = split_format<kCount>(Format);
  return print_steps(buffer, size, Format, kSteps.steps, kCount, args);
}

}  // namespace tolvane

#endif  // TOLVANE_TEXT_PRINT_FORMAT_H_

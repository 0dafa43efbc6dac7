// Formatted printing of the record headers, giving exactly what snprintf
// gives for formats made of literal bytes and the conversions %d, %ld and
// %s, with the flags '-' and '0' and a width.  The headers are built for
// every record, and the C library's general printf took most of the time
// the converter spends outside the system's writes.
#ifndef TOLVANE_TEXT_PRINT_FORMAT_H_
#define TOLVANE_TEXT_PRINT_FORMAT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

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

namespace print_steps_detail {

// The longest number %d or %ld gives: a sign and 19 digits.
inline constexpr std::size_t kLongestNumber = 20;
inline constexpr std::size_t kMaxArgs = 16;

// "00" to "99", for two digits at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of |value|, at the end of `digits`; gives their count.
inline std::size_t digits_of(long value, char (&digits)[24]) {
  // In unsigned arithmetic, so that the most negative value has its digits.
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value)
                                      : static_cast<unsigned long>(value);
  char* out = digits + sizeof digits;
  while (magnitude >= 100) {
    out -= 2;
    std::memcpy(out, kDigitPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    out -= 2;
    std::memcpy(out, kDigitPairs + 2 * magnitude, 2);
  } else {
    *--out = static_cast<char>('0' + magnitude);
  }
  return static_cast<std::size_t>(digits + sizeof digits - out);
}

inline char* put_number(char* out, long value, const FormatStep& step) {
  // Most numbers of a header are dates and times, 0 to 99, in a field of
  // at most two: written straight away.
  if (value >= 0 && value < 100 && step.width <= 2) {
    const bool two_digits = value >= 10;
    const bool padded = !two_digits && step.width == 2;
    // With '-', the '0' flag is ignored.
    if (padded && !step.left) *out++ = step.zeros ? '0' : ' ';
    if (two_digits) *out++ = static_cast<char>('0' + value / 10);
    *out++ = static_cast<char>('0' + value % 10);
    if (padded && step.left) *out++ = ' ';
    return out;
  }
  char digits[24];
  const std::size_t count = digits_of(value, digits);
  const std::size_t length = count + (value < 0 ? 1 : 0);
  std::size_t fill = step.width > length ? step.width - length : 0;
  if (!step.left && !step.zeros) {
    for (; fill > 0; --fill) *out++ = ' ';
  }
  if (value < 0) *out++ = '-';
  for (; fill > 0 && !step.left; --fill) *out++ = '0';
  std::memcpy(out, digits + sizeof digits - count, count);
  out += count;
  for (; fill > 0; --fill) *out++ = ' ';
  return out;
}

// Copies `length` bytes of `text`, with kCrLf each LF as CR LF.
template <bool kCrLf>
inline char* copy_text(char* out, const char* text, std::size_t length) {
  const char* const end = text + length;
  if constexpr (kCrLf) {
    while (const void* lf = std::memchr(text, '\n', static_cast<std::size_t>(end - text))) {
      const auto before = static_cast<std::size_t>(static_cast<const char*>(lf) - text);
      std::memcpy(out, text, before);
      out += before;
      *out++ = '\r';
      *out++ = '\n';
      text += before + 1;
    }
  }
  std::memcpy(out, text, static_cast<std::size_t>(end - text));
  return out + (end - text);
}

// A text in its field; the width counts its bytes before any LF becomes
// CR LF.
template <bool kCrLf>
inline char* put_text(char* out, const char* text, std::size_t length, const FormatStep& step) {
  std::size_t fill = step.width > length ? step.width - length : 0;
  for (; fill > 0 && !step.left; --fill) *out++ = ' ';
  out = copy_text<kCrLf>(out, text, length);
  for (; fill > 0; --fill) *out++ = ' ';
  return out;
}

// A format with CR LF for each of its LFs, made by the compiler.
template <const std::string_view& Format>
struct WithCrLf {
  static constexpr std::size_t kSize =
      Format.size() + static_cast<std::size_t>(std::count(Format.begin(), Format.end(), '\n'));
  static constexpr std::array<char, kSize> kBytes = [] {
    std::array<char, kSize> bytes{};
    std::size_t n = 0;
    for (char c : Format) {
      if (c == '\n') bytes[n++] = '\r';
      bytes[n++] = c;
    }
    return bytes;
  }();
  static constexpr std::string_view kText{kBytes.data(), kSize};
};

template <const std::string_view& Format>
inline constexpr std::size_t kCount = format_step_count(Format);
template <const std::string_view& Format>
inline constexpr FormatSteps<kCount<Format>> kSteps = split_format<kCount<Format>>(Format);

// Step I of Format: its literal, of a length known here, then its
// conversion, with its flags and width known here too.
template <const std::string_view& Format, bool kCrLf, std::size_t I>
inline char* put_step(char* out, const PrintArg* args, const std::size_t* lengths) {
  constexpr FormatStep step = kSteps<Format>.steps[I];
  std::memcpy(out, Format.data() + step.literal_begin, step.literal_length);
  out += step.literal_length;
  if constexpr (step.conversion == 's') {
    return put_text<kCrLf>(out, args[I].text() != nullptr ? args[I].text() : "", lengths[I],
                           step);
  } else if constexpr (step.conversion == 'd') {
    return put_number(out, args[I].number(), step);
  } else {
    return out;
  }
}

// The room that a text of Format takes at most, but for its texts: its
// literals, and for each number its width or the longest number.
template <const std::string_view& Format>
constexpr std::size_t fixed_room() {
  std::size_t room = 0;
  for (const FormatStep& step : kSteps<Format>.steps) {
    room += step.literal_length;
    if (step.conversion == 'd') room += step.width > kLongestNumber ? step.width : kLongestNumber;
  }
  return room;
}

// The room of step I's text, if it has one, whose length is noted for the
// copy.
template <const std::string_view& Format, std::size_t I>
inline std::size_t text_room(const PrintArg* args, std::size_t* lengths) {
  constexpr FormatStep step = kSteps<Format>.steps[I];
  if constexpr (step.conversion == 's') {
    const std::size_t length = args[I].text() != nullptr ? std::strlen(args[I].text()) : 0;
    lengths[I] = length;
    return step.width > length ? step.width : length;
  } else {
    return 0;
  }
}

// Format with `args`, when the text surely fits `size` bytes and its NUL,
// written by the steps of Written: Format itself, or Format with CR LF for
// its LFs (kCrLf), whose texts then get CR LF for their LFs as well.
// Otherwise the text is cut as snprintf cuts it or, with kCrLf, nothing is
// written and -1 is given.
template <const std::string_view& Format, const std::string_view& Written, bool kCrLf,
          std::size_t... I>
inline int print_unrolled(char* buffer, std::size_t size, std::initializer_list<PrintArg> args,
                          std::index_sequence<I...>) {
  constexpr std::size_t kConversions = kCount<Format> - 1;
  static_assert(kConversions <= kMaxArgs && kCount<Written> == kCount<Format>);
  if (args.size() != kConversions) return kCrLf ? -1 : print_format(buffer, size, Format, args);
  const PrintArg* arg = args.begin();
  // The texts' lengths are needed twice: for the room and for the copy.
  std::size_t lengths[kMaxArgs + 1] = {};
  const std::size_t bound = fixed_room<Format>() + (text_room<Format, I>(arg, lengths) + ...);
  if (bound >= size) return kCrLf ? -1 : print_format(buffer, size, Format, args);
  char* out = buffer;
  ((out = put_step<Written, kCrLf, I>(out, arg, lengths)), ...);
  if constexpr (!kCrLf) *out = '\0';
  return static_cast<int>(out - buffer);
}

}  // namespace print_steps_detail

// print_format for a format known at compile time (a layout's literal),
// split by the compiler and written step by step, each literal with a
// copy of a length known in advance.
template <const std::string_view& Format>
int print_format(char* buffer, std::size_t size, std::initializer_list<PrintArg> args) {
  return print_steps_detail::print_unrolled<Format, Format, false>(
      buffer, size, args, std::make_index_sequence<print_steps_detail::kCount<Format>>());
}

// What print_format<Format> gives for a buffer of `size` bytes, with CR LF
// for every LF in it, as a text-mode writer sends it, when the text surely
// fits that size uncut: written into `buffer`, which holds 2 * size bytes,
// with no NUL behind it, and its length given.  A text that might not fit
// gets -1, and nothing is written.
template <const std::string_view& Format>
int print_format_crlf(char* buffer, std::size_t size, std::initializer_list<PrintArg> args) {
  return print_steps_detail::print_unrolled<Format, print_steps_detail::WithCrLf<Format>::kText,
                                            true>(
      buffer, size, args, std::make_index_sequence<print_steps_detail::kCount<Format>>());
}

}  // namespace tolvane

#endif  // TOLVANE_TEXT_PRINT_FORMAT_H_

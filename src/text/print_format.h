// Formatted printing of the record headers, giving exactly what snprintf
// gives for formats made of literal bytes and the conversions %d, %ld and
// %s, with the flags '-' and '0' and a width.  The format is known when
// the program is compiled: it is split by the compiler, and a wrong count
// or kind of arguments is a compile error.  The headers are built for every
// record, and the C library's general printf took most of the time the
// converter spends outside the system's writes.
#ifndef TOLVANE_TEXT_PRINT_FORMAT_H_
#define TOLVANE_TEXT_PRINT_FORMAT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/ascii.h"

namespace tolvane {

// How print_format puts bytes into its buffer: as they are.  A type with
// the same members can put them as they go out (see TextMode).
struct AsIs {
  // The most bytes that one byte of text takes.
  static constexpr std::size_t kMostPerByte = 1;
  // Copies `length` bytes of `text` to `out` and gives the end of the copy.
  static constexpr char* copy(char* out, const char* text, std::size_t length) {
    std::char_traits<char>::copy(out, text, length);
    return out + length;
  }
};

namespace print_format_detail {

// What a conversion takes: %d an int (or a narrower integer, widened as
// printf widens it), %ld a long, %s a C string.
enum class Kind : char { kNone, kInt, kLong, kText };

// One step of a format: the literal bytes in front of a conversion, then
// the conversion (kNone after the last literal).
struct Step {
  std::size_t literal_begin = 0;
  std::size_t literal_length = 0;
  Kind kind = Kind::kNone;
  bool left = false;   // '-': padded on the right
  bool zeros = false;  // '0': numbers padded with zeros after the sign
  std::size_t width = 0;
};

constexpr std::size_t conversion_count(std::string_view format) {
  std::size_t count = 0;
  for (char c : format) count += c == '%' ? 1 : 0;
  return count;
}

// The steps of a format; the one behind the last conversion holds the
// last literal.  `well_formed` is false for a '%' that opens no conversion
// known here.
template <std::size_t N>
struct Steps {
  Step steps[N + 1];
  bool well_formed = true;
};

template <std::size_t N>
constexpr Steps<N> split(std::string_view format) {
  Steps<N> out{};
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < format.size() ? format[k] : '\0'; };
  for (std::size_t n = 0; n <= N; ++n) {
    Step& step = out.steps[n];
    step.literal_begin = i;
    while (i < format.size() && format[i] != '%') ++i;
    step.literal_length = i - step.literal_begin;
    if (i == format.size()) break;
    for (++i; at(i) == '-' || at(i) == '0'; ++i) (at(i) == '-' ? step.left : step.zeros) = true;
    for (; is_ascii_digit(at(i)); ++i) {
      step.width = step.width * 10 + static_cast<std::size_t>(at(i) - '0');
    }
    const bool is_long = at(i) == 'l';
    if (is_long) ++i;
    if (at(i) == 'd') {
      step.kind = is_long ? Kind::kLong : Kind::kInt;
    } else if (at(i) == 's' && !is_long) {
      step.kind = Kind::kText;
    } else {
      out.well_formed = false;
    }
    ++i;
  }
  return out;
}

template <const std::string_view& Format>
inline constexpr std::size_t kConversions = conversion_count(Format);
template <const std::string_view& Format>
inline constexpr Steps<kConversions<Format>> kSteps = split<kConversions<Format>>(Format);

// The kind that an argument of type T can stand for.
template <typename T>
constexpr Kind kind_of() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, long>) {
    return Kind::kLong;
  } else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool>) {
    // Only what printf widens to int.
    return std::is_same_v<decltype(+U{}), int> ? Kind::kInt : Kind::kNone;
  } else if constexpr (std::is_convertible_v<const U&, const char*>) {
    return Kind::kText;
  } else {
    return Kind::kNone;
  }
}

template <const std::string_view& Format, typename... Args, std::size_t... I>
constexpr bool arguments_fit(std::index_sequence<I...>) {
  return ((kind_of<Args>() == kSteps<Format>.steps[I].kind) && ...);
}

// The longest number %d or %ld gives: a sign and 19 digits.
inline constexpr std::size_t kLongestNumber = 20;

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

inline char* put_number(char* out, long value, const Step& step) {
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

// A text in its field; the width counts its bytes as they are.
template <typename Encoding>
inline char* put_text(char* out, const char* text, std::size_t length, const Step& step) {
  std::size_t fill = step.width > length ? step.width - length : 0;
  for (; fill > 0 && !step.left; --fill) *out++ = ' ';
  out = Encoding::copy(out, text, length);
  for (; fill > 0; --fill) *out++ = ' ';
  return out;
}

// The literal of step I in Encoding, made by the compiler.
template <const std::string_view& Format, typename Encoding, std::size_t I>
struct Literal {
  static constexpr Step kStep = kSteps<Format>.steps[I];
  static constexpr std::size_t kMost = kStep.literal_length * Encoding::kMostPerByte;
  struct Bytes {
    char data[kMost + 1] = {};
    std::size_t size = 0;
  };
  static constexpr Bytes kBytes = [] {
    Bytes bytes;
    const char* end = Encoding::copy(bytes.data, Format.data() + kStep.literal_begin,
                                     kStep.literal_length);
    bytes.size = static_cast<std::size_t>(end - bytes.data);
    return bytes;
  }();
};

// The room that a text of Format takes at most, but for its texts' own
// bytes: its literals, for each number its width or the longest number,
// for each text its width.
template <const std::string_view& Format>
constexpr std::size_t fixed_room() {
  std::size_t room = 0;
  for (const Step& step : kSteps<Format>.steps) {
    room += step.literal_length;
    if (step.kind == Kind::kInt || step.kind == Kind::kLong) {
      room += step.width > kLongestNumber ? step.width : kLongestNumber;
    } else if (step.kind == Kind::kText) {
      room += step.width;
    }
  }
  return room;
}

// The length of argument I when it is a text, else 0.
template <const std::string_view& Format, std::size_t I, typename Arg>
inline std::size_t text_length(const Arg& arg) {
  if constexpr (kSteps<Format>.steps[I].kind == Kind::kText) {
    const char* text = arg;
    return text != nullptr ? std::strlen(text) : 0;
  } else {
    return 0;
  }
}

template <const std::string_view& Format, typename Encoding, std::size_t I>
inline char* put_literal(char* out) {
  using L = Literal<Format, Encoding, I>;
  std::memcpy(out, L::kBytes.data, L::kBytes.size);
  return out + L::kBytes.size;
}

// Step I of Format: its literal, of a length known here, then its
// conversion, with its flags and width known here too.
template <const std::string_view& Format, typename Encoding, std::size_t I, typename Arg>
inline char* put_step(char* out, const Arg& arg, std::size_t length) {
  constexpr Step step = kSteps<Format>.steps[I];
  out = put_literal<Format, Encoding, I>(out);
  if constexpr (step.kind == Kind::kText) {
    const char* text = arg;
    return put_text<Encoding>(out, text != nullptr ? text : "", length, step);
  } else {
    return put_number(out, static_cast<long>(arg), step);
  }
}

// Writes the whole text into `out`, which has room for it, and gives its
// length.
template <const std::string_view& Format, typename Encoding, typename... Args,
          std::size_t... I>
inline std::size_t put_all(char* out, const std::size_t* lengths, std::index_sequence<I...>,
                           const Args&... args) {
  char* const start = out;
  ((out = put_step<Format, Encoding, I>(out, args, lengths[I])), ...);
  out = put_literal<Format, Encoding, sizeof...(I)>(out);
  return static_cast<std::size_t>(out - start);
}

}  // namespace print_format_detail

// Writes `Format` with `args` into `buffer` as
// snprintf(buffer, size, Format, args...) does: at most size - 1 bytes and
// a NUL (nothing when size is 0).  Returns the length of the whole text,
// as snprintf does, also when it was cut.  A text that surely fits, as a
// record's header always does, is written in place; a longer one is built
// aside and cut.
//
// With an Encoding other than AsIs, the text is put in that encoding when
// it surely fits `size` bytes as it is: into `buffer`, which holds
// Encoding::kMostPerByte * size bytes, with no NUL, and its length given;
// a text that might not fit gets -1, and nothing is written.
template <const std::string_view& Format, typename Encoding = AsIs, typename... Args>
int print_format(char* buffer, std::size_t size, const Args&... args) {
  namespace d = print_format_detail;
  static_assert(d::kSteps<Format>.well_formed, "a conversion other than %d, %ld and %s");
  static_assert(sizeof...(Args) == d::kConversions<Format>,
                "the arguments do not match the format's conversions in number");
  constexpr auto kIndices = std::make_index_sequence<sizeof...(Args)>();
  static_assert(d::arguments_fit<Format, Args...>(kIndices),
                "an argument does not match its conversion in kind");
  constexpr bool kAsIs = std::is_same_v<Encoding, AsIs>;
  // The texts' lengths are needed twice: for the room and for the copy.
  std::size_t lengths[sizeof...(Args) + 1] = {};
  std::size_t bound = d::fixed_room<Format>();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((lengths[I] = d::text_length<Format, I>(args), bound += lengths[I]), ...);
  }(kIndices);
  if (bound < size) {
    const std::size_t length = d::put_all<Format, Encoding>(buffer, lengths, kIndices, args...);
    if constexpr (kAsIs) buffer[length] = '\0';
    return static_cast<int>(length);
  }
  if constexpr (!kAsIs) {
    return -1;
  } else {
    std::string whole(bound + 1, '\0');
    const std::size_t length = d::put_all<Format, AsIs>(whole.data(), lengths, kIndices, args...);
    if (size > 0) {
      const std::size_t kept = length < size - 1 ? length : size - 1;
      std::memcpy(buffer, whole.data(), kept);
      buffer[kept] = '\0';
    }
    return static_cast<int>(length);
  }
}

}  // namespace tolvane

#endif  // TOLVANE_TEXT_PRINT_FORMAT_H_

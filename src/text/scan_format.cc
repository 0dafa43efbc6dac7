// A small interpreter of scanf formats, limited to what the converter needs:
// %d with an optional width, whitespace directives and literal bytes.  The
// message-header format runs on every line of the log, so the scan walks
// input and format together once and gives up at the first byte that cannot
// match; it never measures the input, allocates or asks the locale.
#include "text/scan_format.h"

#include "text/ascii.h"

namespace tolvane {
namespace {

// How a directive ended.  The difference between the two failures is the
// return value: an input that runs out before the first conversion gives
// EOF, a byte that does not fit gives the count so far.
enum class Step { kMatched, kInputEnded, kMismatch };

bool is_space(unsigned char byte) { return is_ascii_space(static_cast<char>(byte)); }

bool is_digit(unsigned char byte) { return is_ascii_digit(static_cast<char>(byte)); }

const unsigned char* skip_spaces(const unsigned char* text) {
  while (is_space(*text)) ++text;
  return text;
}

// Reads the width of a conversion; 0 means none.  Leading zeros are part of
// the number, as in sscanf, so "%05d" has width 5.
int read_width(const unsigned char*& format) {
  int width = 0;
  while (is_digit(*format)) {
    width = width * 10 + (*format - '0');
    ++format;
  }
  return width;
}

// One %d: leading whitespace (not counted in the width), then an optional
// sign and decimal digits, at most `width` bytes of them when width > 0.
// The value wraps modulo 2^32 so that an overlong run keeps its low bits.
Step convert_int(const unsigned char*& input, int width, std::int32_t& value) {
  const unsigned char* in = skip_spaces(input);
  if (*in == '\0') return Step::kInputEnded;
  // No width means no limit: counting down from -1 never reaches 0.
  int left = width > 0 ? width : -1;
  bool negative = false;
  if (*in == '+' || *in == '-') {
    negative = *in == '-';
    ++in;
    --left;
  }
  const unsigned char* digits = in;
  std::uint32_t magnitude = 0;
  while (left != 0 && is_digit(*in)) {
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(*in - '0');
    ++in;
    --left;
  }
  // A lone sign is a matching failure, even at the end of the input.
  if (in == digits) return Step::kMismatch;
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  input = in;
  return Step::kMatched;
}

Step match_literal(const unsigned char*& input, unsigned char expected) {
  if (*input == '\0') return Step::kInputEnded;
  if (*input != expected) return Step::kMismatch;
  ++input;
  return Step::kMatched;
}

int finish(Step step, int done) {
  return step == Step::kInputEnded && done == 0 ? -1 : done;
}

}  // namespace

int scan_ints(const char* input, const char* format, std::int32_t* values,
              int max_values) {
  auto in = reinterpret_cast<const unsigned char*>(input);
  auto fmt = reinterpret_cast<const unsigned char*>(format);
  int done = 0;
  while (*fmt != '\0') {
    Step step;
    if (is_space(*fmt)) {
      fmt = skip_spaces(fmt);
      in = skip_spaces(in);
      continue;
    }
    if (*fmt == '%') {
      ++fmt;
      const int width = read_width(fmt);
      // Only %d is known; anything else ends the scan as sscanf would end
      // at a directive that it cannot carry out.
      if (*fmt != 'd' || done == max_values) return done;
      ++fmt;
      step = convert_int(in, width, values[done]);
      if (step == Step::kMatched) ++done;
    } else {
      step = match_literal(in, *fmt);
      ++fmt;
    }
    if (step != Step::kMatched) return finish(step, done);
  }
  return done;
}

int scan_fields(const char* input, const char* format, std::initializer_list<ScanField> fields) {
  // The formats of the screens have at most seven conversions.
  constexpr int kMostFields = 8;
  std::int32_t values[kMostFields] = {};
  const int count = fields.size() < kMostFields ? static_cast<int>(fields.size()) : kMostFields;
  const int converted = scan_ints(input, format, values, count);
  for (int i = 0; i < converted; ++i) fields.begin()[i].store(values[i]);
  return converted;
}

}  // namespace tolvane

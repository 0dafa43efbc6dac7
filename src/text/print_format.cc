/*
 * Formats numbers and texts into a fixed buffer in the manner of snprintf: the output is cut to
 * fit, and the returned length is that of the uncut output. print_format reads the format as it
 * goes and sends every byte through Out, which does the cutting. print_steps works from a list of
 * steps already taken from the format; it first bounds the length, then copies without further
 * checks, and falls back to print_format before writing anything if the bound does not fit.
 */
#include "text/print_format.h"

#include <cassert>
#include <cstring>

namespace tolvane {
namespace {

// Bytes go to the buffer while there is room for them and the final NUL;
// the rest is only counted.
class Out {
 public:
  // A size of 0 is kept apart because size - 1 would wrap to a huge room.
  Out(char* buffer, std::size_t size) : buffer_(buffer), room_(size == 0 ? 0 : size - 1) {}

  // With size 8 the room is 7: after 5 bytes, a put of 4 copies 2 and moves used_ to 9. The test
  // against room_ also keeps the unsigned subtraction from wrapping once used_ has passed it.
  void put(const char* bytes, std::size_t count) {
    if (used_ < room_) {
      const std::size_t fits = count < room_ - used_ ? count : room_ - used_;
      std::memcpy(buffer_ + used_, bytes, fits);
    }
    used_ += count;
  }
  void pad(char c, std::size_t count) {
    if (used_ < room_) std::memset(buffer_ + used_, c, count < room_ - used_ ? count : room_ - used_);
    used_ += count;
  }
  // Takes the size given to the constructor. In the example above the NUL goes to index 7 and 9 is
  // returned, so a result of at least size means that the output was cut.
  int finish(std::size_t size) {
    if (size > 0) buffer_[used_ < room_ ? used_ : room_] = '\0';
    return static_cast<int>(used_);
  }

 private:
  char* buffer_;
  std::size_t room_;
  std::size_t used_ = 0;
};

struct Conversion {
  bool left = false;   // '-': padded on the right
  bool zeros = false;  // '0': numbers padded with zeros after the sign
  std::size_t width = 0;
};

// Zeros go between sign and digits, spaces outside both: -7 in width 5 gives "-0007" with '0', "
// -7" without flags and "-7   " with '-'.
void put_number(Out& out, long value, const Conversion& c) {
  char digits[24];
  const std::size_t count = print_steps_detail::digits_of(value, digits);
  const std::size_t length = count + (value < 0 ? 1 : 0);
  const std::size_t fill = c.width > length ? c.width - length : 0;
  // With '-', the '0' flag is ignored.
  if (!c.left && !c.zeros) out.pad(' ', fill);
  if (value < 0) out.put("-", 1);
  if (!c.left && c.zeros) out.pad('0', fill);
  out.put(digits + sizeof digits - count, count);
  if (c.left) out.pad(' ', fill);
}

// The width counts bytes, so a two-byte character fills two columns. It is a minimum: longer text
// is not cut.
void put_text(Out& out, const char* text, const Conversion& c) {
  const std::size_t length = std::strlen(text);
  const std::size_t fill = c.width > length ? c.width - length : 0;
  if (!c.left) out.pad(' ', fill);
  out.put(text, length);
  if (c.left) out.pad(' ', fill);
}

}  // namespace

int print_format(char* buffer, std::size_t size, std::string_view format,
                 std::initializer_list<PrintArg> args) {
  Out out(buffer, size);
  const PrintArg* arg = args.begin();
  std::size_t i = 0;
  while (i < format.size()) {
    // '%' is 0x25, below every CP932 trail byte (0x40 and up), so this search cannot stop inside a
    // two-byte character.
    const std::size_t percent = format.find('%', i);
    const std::size_t literal_end = percent == std::string_view::npos ? format.size() : percent;
    out.put(format.data() + i, literal_end - i);
    if (literal_end == format.size()) break;
    i = literal_end + 1;
    Conversion c;
    // Only zeros before the first width digit are flags: "%02d" is flag 0 and width 2, but "%60d"
    // is width 60.
    for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
      (format[i] == '-' ? c.left : c.zeros) = true;
    }
    for (; i < format.size() && is_ascii_digit(format[i]); ++i) {
      c.width = c.width * 10 + static_cast<std::size_t>(format[i] - '0');
    }
    if (i < format.size() && format[i] == 'l') ++i;
    assert(i < format.size() && (format[i] == 'd' || format[i] == 's'));
    assert(arg != args.end());
    // Where assert is compiled out, a bad conversion or a lacking argument ends the output here,
    // and finish still terminates it.
    if (i >= format.size() || arg == args.end()) break;
    if (format[i] == 's') {
      assert(arg->text() != nullptr);
      put_text(out, arg->text() != nullptr ? arg->text() : "", c);
    } else {
      put_number(out, arg->number(), c);
    }
    ++arg;
    ++i;
  }
  return out.finish(size);
}

int print_steps(char* buffer, std::size_t size, std::string_view format,
                const FormatStep* steps, std::size_t count,
                std::initializer_list<PrintArg> args) {
  using namespace print_steps_detail;
  // The texts' lengths are needed twice: for the room and for the copy.
  std::size_t lengths[kMaxArgs];
  // An upper limit for the output: numbers count as kLongestNumber, texts by their real length,
  // and either by the width if that is larger.
  std::size_t bound = 0;
  const PrintArg* arg = args.begin();
  for (std::size_t n = 0; n < count; ++n) {
    const FormatStep& step = steps[n];
    bound += step.literal_length;
    if (step.conversion == 0) break;
    if (n >= kMaxArgs || arg == args.end()) return print_format(buffer, size, format, args);
    std::size_t length = kLongestNumber;
    if (step.conversion == 's') {
      length = arg->text() != nullptr ? std::strlen(arg->text()) : 0;
      lengths[n] = length;
    }
    bound += step.width > length ? step.width : length;
    ++arg;
  }
  // Equality falls back too, as the NUL needs one byte more.
  if (bound >= size) return print_format(buffer, size, format, args);

  char* out = buffer;
  arg = args.begin();
  for (std::size_t n = 0; n < count; ++n, ++arg) {
    const FormatStep& step = steps[n];
    // The steps hold offsets into the format, so they must belong to this very format.
    std::memcpy(out, format.data() + step.literal_begin, step.literal_length);
    out += step.literal_length;
    if (step.conversion == 0) break;
    if (step.conversion == 's') {
      out = print_steps_detail::put_text<false>(out, arg->text() != nullptr ? arg->text() : "", lengths[n], step);
    } else {
      out = put_number(out, arg->number(), step);
    }
  }
  *out = '\0';
  return static_cast<int>(out - buffer);
}

}  // namespace tolvane

#include "scan/reply_reference.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"
#include "text/sjis.h"

namespace tolvane {
namespace {

// The highest number taken as a reference; 9999 itself is refused.
constexpr std::int32_t kLargestReference = 9998;
// A digit run is held at this value once it grows past every reference,
// so that no run of digits, however long, can wrap into range.
constexpr std::int32_t kSaturated = kLargestReference + 1;
constexpr std::int64_t kNumberCycle = 10000;
// A reply names one of the messages just before it: the own number and
// the 199 before it, counted around the cycle.
constexpr std::int64_t kReplyWindow = 200;

// The length of `text`, but at most `limit`; never reads past either.
std::size_t bounded_length(const char* text, std::size_t limit) {
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

// Folds the two-byte character `lead`, `trail` into `out`; gives the
// number of bytes written, 1 or 2.
std::size_t fold_pair(char lead, char trail, char* out) {
  const std::uint16_t code = static_cast<std::uint16_t>(
      (static_cast<unsigned char>(lead) << 8) |
      static_cast<unsigned char>(trail));
  const std::uint16_t half = to_half_width(code);
  if (half <= 0xFF) {
    out[0] = ascii_upper(static_cast<char>(half));
    return 1;
  }
  out[0] = lead;
  out[1] = trail;
  return 2;
}


// The value of the digit run that starts at `text`.
std::int32_t read_number(const char* text) {
  std::int32_t value = 0;
  for (; is_ascii_digit(*text); ++text) {
    value = std::min(value * 10 + (*text - '0'), kSaturated);
  }
  return value;
}

// States of the RE pattern: RE, RES, RE# or RES#, then a number.
enum class RePattern { kStart, kR, kRe, kRes, kSign };

bool expects_number(RePattern state) {
  return state == RePattern::kRe || state == RePattern::kRes ||
         state == RePattern::kSign;
}

RePattern next_state(RePattern state, unsigned char byte) {
  switch (state) {
    case RePattern::kStart:
      return byte == 'R' ? RePattern::kR : RePattern::kStart;
    case RePattern::kR:
      return byte == 'E' ? RePattern::kRe : RePattern::kStart;
    case RePattern::kRe:
      if (byte == 'S') return RePattern::kRes;
      return byte == '#' ? RePattern::kSign : RePattern::kStart;
    case RePattern::kRes:
      return byte == '#' ? RePattern::kSign : RePattern::kStart;
    case RePattern::kSign:
      // In "RE#RE 12" the R after the sign begins a new RE.
      return byte == 'R' ? RePattern::kR : RePattern::kStart;
  }
  return RePattern::kStart;
}

// Writers separate the parts of "Re: 12" or "RE>12" freely.
bool is_separator(unsigned char byte) {
  return byte == ' ' || byte == ':' || byte == '>';
}

// The first number that follows an RE pattern, or 0.
std::int32_t find_re_number(const char* folded) {
  RePattern state = RePattern::kStart;
  for (const char* at = folded; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (is_separator(byte)) continue;
    if (expects_number(state) && is_ascii_digit(*at)) {
      const std::int32_t number = read_number(at);
      if (number > 0) return number;
      // A run of zeros names nothing; its remaining digits pass in kStart.
      state = RePattern::kStart;
      continue;
    }
    state = next_state(state, byte);
  }
  return 0;
}

// The first number written directly after a "#", or 0.
std::int32_t find_sign_number(const char* folded) {
  bool after_sign = false;
  for (const char* at = folded; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (!after_sign) {
      after_sign = byte == '#';
    } else if (!is_ascii_digit(*at)) {
      after_sign = false;
    } else {
      const std::int32_t number = read_number(at);
      if (number > 0) return number;
    }
  }
  return 0;
}

bool is_plausible(std::int32_t reference, std::int32_t own_number) {
  if (reference < 1 || reference > kLargestReference) return false;
  // Wide arithmetic and a non-negative remainder: own numbers may be any
  // 32-bit value, also negative ones.
  std::int64_t distance = (std::int64_t{own_number} - reference) % kNumberCycle;
  if (distance < 0) distance += kNumberCycle;
  return distance < kReplyWindow;
}

}  // namespace

void fold_bytes(const char* title, std::size_t length, char* folded) {
  std::size_t out = 0;
  std::size_t in = 0;
  while (in < length) {
    const auto byte = static_cast<unsigned char>(title[in]);
    if (is_lead_byte(byte) && in + 1 < length) {
      out += fold_pair(title[in], title[in + 1], folded + out);
      in += 2;
    } else {
      // A lead byte at the very end has no partner; like every byte
      // above 0x7F it is copied as it is.
      folded[out++] = ascii_upper(title[in]);
      in += 1;
    }
  }
  folded[out] = '\0';
}

std::int16_t find_reply_reference(const char* title, std::int32_t own_number) {
  // Titles fit the buffer; a longer text is searched in its first part
  // only, so that the fold never runs past the buffer.
  char folded[kFoldBufferSize];
  fold_bytes(title, bounded_length(title, kFoldBufferSize - 1), folded);

  std::int32_t reference = find_re_number(folded);
  if (reference <= 0) reference = find_sign_number(folded);
  if (!is_plausible(reference, own_number)) return 0;
  return static_cast<std::int16_t>(reference);
}

}  // namespace tolvane

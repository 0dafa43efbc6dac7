#include "scan/title_table.h"

#include <cstring>

#include "scan/context.h"
#include "scan/line_match.h"
#include "scan/screen_texts.h"

namespace tolvane {
namespace {

constexpr unsigned char kWideLead = 0x81;
constexpr unsigned char kWideSpaceTrail = 0x40;
constexpr unsigned char kFullStopTrail = 0x44;
constexpr unsigned char kDigitZeroTrail = 0x4F;  // trail byte of "０"
constexpr std::size_t kFirstName = 6;
// Columns of a menu line: a space or a full-width space in its first two
// bytes stands where the first number's tens digit would, and the first
// number's units digit is the full-width digit at column 2 (trail byte at
// 3).  A byte up to the space ends a name.
constexpr std::size_t kFirstTens = 1;
constexpr std::size_t kFirstUnitsTrail = 3;
constexpr unsigned char kLastBlank = 0x20;
constexpr int kTens = 10;

bool is_wide_space(const unsigned char* at) {
  return at[0] == kWideLead && at[1] == kWideSpaceTrail;
}

// The first "．" at column 6 or later, found byte by byte; 0 when none.
std::size_t find_second_full_stop(const unsigned char* u, std::size_t length) {
  for (std::size_t p = kFirstName; p + 1 < length; ++p) {
    if (u[p] == kWideLead && u[p + 1] == kFullStopTrail) return p;
  }
  return 0;
}

// The second number stands in front of its full stop at p: its units
// digit's trail byte at p - 1, its tens digit's trail byte at p - 3, and
// before them the gap after the first name.
constexpr std::size_t kUnitsTrailBack = 1;
constexpr std::size_t kTensTrailBack = 3;
constexpr std::size_t kTensLeadBack = 4;
constexpr std::size_t kTwoDigitsBack = 5;

// Clears the run of spaces that separates the first name from the second
// number, and the second number's tens position when it has no tens digit.
void trim_before_second_number(unsigned char* u, std::size_t p) {
  std::size_t q = (u[p - kTensTrailBack] == ' ' || is_wide_space(u + p - kTensLeadBack))
                      ? p - kTensTrailBack
                      : p - kTwoDigitsBack;
  while (q > kFirstName) {
    if (is_wide_space(u + q - 1)) {
      u[q - 1] = 0;
      u[q] = 0;
      q -= 2;
    } else if (u[q] == ' ') {
      u[q] = 0;
      q -= 1;
    } else {
      break;
    }
  }
}

void store_name(TitleTable& titles, std::uint16_t& highest_title, int number,
                const char* name) {
  if (number < 1 || number > TitleTable::kCorners) return;
  char* entry = titles.entries[number - 1];
  // Names come from lines of at most 81 bytes, so they always fit.
  std::size_t n = strnlen(name, TitleTable::kNameSize - 1);
  std::memcpy(entry, name, n);
  entry[n] = '\0';
  if (number > highest_title) highest_title = static_cast<std::uint16_t>(number);
}

}  // namespace

void parse_menu_line(char* line, std::size_t length, TitleTable& titles,
                     std::uint16_t& highest_title) {
  auto* u = reinterpret_cast<unsigned char*>(line);
  if (is_wide_space(u) || u[0] == ' ') {
    u[0] = 0;
    u[1] = 0;
  }
  std::size_t p = find_second_full_stop(u, length);
  if (p != 0) trim_before_second_number(u, p);
  for (std::size_t i = 0; i < length; ++i) {
    if (u[i] <= kLastBlank) u[i] = 0;
  }
  int first = static_cast<int>(u[kFirstUnitsTrail]) - kDigitZeroTrail +
              (u[kFirstTens] != 0 ? kTens : 0);
  store_name(titles, highest_title, first, line + kFirstName);
  if (p != 0) {
    int second = static_cast<int>(u[p - kUnitsTrailBack]) - kDigitZeroTrail +
                 (u[p - kTensTrailBack] != 0 ? kTens : 0);
    // The second name starts behind the two bytes of the full stop.
    store_name(titles, highest_title, second, line + p + 2);
  }
}

ScreenResult read_title_table(Context& ctx, std::string_view& line) {
  for (auto& entry : ctx.titles.entries) entry[0] = '\0';
  ctx.state.highest_title = 0;
  for (;;) {
    if (has_at(line, kMenuStopColumn, lit::kFullWidthFullStop)) {
      parse_menu_line(ctx.line, line.size(), ctx.titles, ctx.state.highest_title);
    }
    std::optional<std::string_view> next = read_line(ctx.log, ctx.line, kScanReadSize);
    if (!next) return ScreenResult::kEndOfLog;
    line = *next;
    if (is_empty_line(line)) return ScreenResult::kGoOn;
  }
}

}  // namespace tolvane

// A login: the login screen gives the user's ID and the login time; the
// announcements shown after it become records of their own.
#include <cstdint>
#include <cstring>
#include <limits>

#include "output/emitter.h"
#include "scan/emit_record.h"
#include "scan/login_block.h"
#include "scan/line_match.h"
#include "scan/screen_texts.h"
#include "text/scan_format.h"

namespace tolvane {
namespace {

constexpr std::size_t kUserIdColumn = 10;
constexpr std::size_t kUserIdEnd = 18;
constexpr std::size_t kLoginTimeColumn = 28;
constexpr std::size_t kDatedMarkColumn = 5;
constexpr char kDatedLineFormat[] = "%02d/%d";

struct LoginTime {
  std::int16_t month, day, hour, minute, second;
};

// Reads the login screen up to the password line.  Returns false at the
// end of the log; `complete` tells whether every line was as expected.
bool read_login_screen(Context& ctx, bool& complete) {
  complete = false;
  std::optional<std::string_view> line = read_line(ctx.log, ctx.line, kScanReadSize);
  if (!line) return false;
  if (!begins_with(*line, lit::kLoginBanner)) return true;

  line = read_line(ctx.log, ctx.line, kScanReadSize);
  if (!line) return false;
  if (static_cast<unsigned char>(ctx.line[0]) >= 0x20) return true;

  line = read_line(ctx.log, ctx.line, kScanReadSize);
  if (!line) return false;
  if (!begins_with(*line, lit::kUserIdLine)) return true;
  std::string_view id = line->substr(kUserIdColumn, kUserIdEnd - kUserIdColumn);
  std::memcpy(ctx.record.user_id, id.data(), id.size());
  ctx.record.user_id[id.size()] = '\0';

  line = read_line(ctx.log, ctx.line, kScanReadSize);
  if (!line) return false;
  complete = begins_with(*line, lit::kPasswordLine);
  return true;
}

// Reads ahead to the current-login line.  Returns false at the end of the
// log; `time_ok` tells whether the line gave a whole date and time.
bool read_login_time(Context& ctx, LoginTime& time, bool& time_ok) {
  std::optional<std::string_view> line;
  do {
    line = read_line(ctx.log, ctx.line, kScanReadSize);
    if (!line) return false;
  } while (!begins_with(*line, lit::kCurrentLoginLine));

  time = {};
  const int converted =
      scan_fields(ctx.line + kLoginTimeColumn, lit::kLoginTimeFormat.data(),
                  {&ctx.record.year, &time.month, &time.day, &time.hour, &time.minute, &time.second});
  time_ok = converted >= 6;
  return true;
}

bool is_dated_line(std::string_view line) {
  return has_at(line, kDatedMarkColumn, lit::kDatedMarkWide) ||
         has_at(line, kDatedMarkColumn, lit::kDatedMarkOne) ||
         has_at(line, kDatedMarkColumn, lit::kDatedMarkTwo);
}

// Stamps the record with the date of an announcement line; month stays 0
// when the line is none.
void date_announcement(MessageRecord& record, std::string_view line,
                       const LoginTime& time) {
  record.month = 0;
  if (begins_with(line, lit::kNoticeMark)) {
    record.month = time.month;
    record.day = time.day;
    record.hour = time.hour;
    record.minute = time.minute;
    record.second = time.second;
  }
  if (is_dated_line(line)) {
    std::int16_t month = 0;
    std::int16_t day = 0;
    if (scan_fields(line.data(), kDatedLineFormat, {&month, &day}) == 2) {
      record.month = month;
      record.day = day;
      record.hour = record.minute = record.second = 0;
    }
  }
}

// Reads the lines after the password line again, as announcements, up to
// the previous-login line.
bool read_announcements(Context& ctx, const LoginTime& time) {
  std::uint32_t announcements = 0;
  char buffer[kScanReadSize];
  for (;;) {
    const Position offset = ctx.log.tell();
    std::optional<std::string_view> line = read_line(ctx.log, buffer, kScanReadSize);
    if (!line) {
      ctx.state.keep_header_line(buffer);  // empty at the end of the log
      end_announcements(ctx.out, json_lines(ctx));
      return false;
    }
    if (begins_with(*line, lit::kPreviousLoginLine)) {
      ctx.state.keep_header_line(buffer);
      end_announcements(ctx.out, json_lines(ctx));
      return true;
    }
    date_announcement(ctx.record, *line, time);
    if (ctx.record.month != 0) {
      emit_announcement(ctx.out, json_lines(ctx), ctx.record, *line, offset);
      ++ctx.tally.announcements;
      if (announcements < std::numeric_limits<std::uint32_t>::max()) ++announcements;
    } else if (announcements != 0) {
      emit_announcement_line(ctx.out, json_lines(ctx), *line);
    }
  }
}

}  // namespace

ScreenResult run_login_block(Context& ctx, std::string_view&) {
  bool complete = false;
  if (!read_login_screen(ctx, complete)) return ScreenResult::kEndOfLog;
  if (!complete) return ScreenResult::kHandled;

  ctx.state.section_mode = SectionMode::Login;
  ctx.record.body_position = ctx.log.tell();
  LoginTime time{};
  bool time_ok = false;
  if (!read_login_time(ctx, time, time_ok)) return ScreenResult::kEndOfLog;
  if (!time_ok) return ScreenResult::kHandled;

  // The separator is part of the PC-VAN log format only.
  if (!ctx.options.virtual_format && !ctx.options.json) emit_announcement_separator(ctx.out);
  seek_log(ctx.log, ctx.record.body_position);
  return read_announcements(ctx, time) ? ScreenResult::kHandled : ScreenResult::kEndOfLog;
}

}  // namespace tolvane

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
                  {&ctx.record.stamp.year, &time.month, &time.day, &time.hour, &time.minute, &time.second});
  time_ok = converted >= 6;
  return true;
}

bool is_dated_line(std::string_view line) {
  return has_at(line, kDatedMarkColumn, lit::kDatedMarkWide) ||
         has_at(line, kDatedMarkColumn, lit::kDatedMarkOne) ||
         has_at(line, kDatedMarkColumn, lit::kDatedMarkTwo);
}

// Stamps the record with the date of an announcement line; month stays 0
// when the line is none.  Gives the date as the line shows it: that of a
// dated line, nothing for a notice, which is dated with the login.
std::string_view date_announcement(MessageRecord& record, std::string_view line,
                                   const LoginTime& time) {
  std::string_view shown;
  record.stamp.month = 0;
  if (begins_with(line, lit::kNoticeMark)) {
    record.stamp.month = time.month;
    record.stamp.day = time.day;
    record.stamp.hour = time.hour;
    record.stamp.minute = time.minute;
    record.stamp.second = time.second;
  }
  if (is_dated_line(line)) {
    std::int16_t month = 0;
    std::int16_t day = 0;
    if (scan_fields(line.data(), kDatedLineFormat, {&month, &day}) == 2) {
      record.stamp.month = month;
      record.stamp.day = day;
      record.stamp.hour = record.stamp.minute = record.stamp.second = 0;
      shown = line.substr(0, kDatedMarkColumn);
    }
  }
  return shown;
}

// Reads the lines after the password line again, as announcements, up to
// the previous-login line.  In JSON Lines an announcement's text ends at
// the current-login line, which belongs to the login; the other formats
// copy it as the last announcement's line.
bool read_announcements(Context& ctx, const LoginTime& time) {
  std::uint32_t announcements = 0;
  char buffer[kScanReadSize];
  const bool json = ctx.options.format == RecordFormat::kJson;
  for (;;) {
    const Position offset = ctx.log.tell();
    // The whole piece for the records' text; its text up to a NUL for the
    // tests of the screen.
    const std::string_view whole = read_whole_piece(ctx.log, buffer, kScanReadSize);
    const std::string_view line = whole.substr(0, whole.find('\0'));
    if (whole.empty()) {
      ctx.state.keep_header_line(buffer);  // empty at the end of the log
      end_announcements(ctx.out, json_lines(ctx));
      return false;
    }
    if (begins_with(line, lit::kPreviousLoginLine)) {
      ctx.state.keep_header_line(buffer);
      end_announcements(ctx.out, json_lines(ctx));
      return true;
    }
    const std::string_view shown = date_announcement(ctx.record, line, time);
    if (ctx.record.stamp.month != 0) {
      emit_announcement(ctx.out, json_lines(ctx), ctx.record, line, whole, shown, offset);
      ctx.tally.add(RecordKind::kAnnouncement);
      if (announcements < std::numeric_limits<std::uint32_t>::max()) ++announcements;
    } else if (announcements != 0) {
      if (json && begins_with(line, lit::kCurrentLoginLine)) {
        end_announcements(ctx.out, json_lines(ctx));
      } else {
        emit_announcement_line(ctx.out, json_lines(ctx), whole);
      }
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
  if (ctx.options.format == RecordFormat::kPcVan) emit_announcement_separator(ctx.out);
  seek_log(ctx.log, ctx.record.body_position);
  return read_announcements(ctx, time) ? ScreenResult::kHandled : ScreenResult::kEndOfLog;
}

}  // namespace tolvane

// The usage statement, written as one record of kind "INFO".
#include <cstdint>
#include <cstring>
#include <limits>

#include "output/emitter.h"
#include "scan/emit_record.h"
#include "scan/usage_statement.h"
#include "scan/line_match.h"
#include "scan/screen_texts.h"
#include "text/scan_format.h"

namespace tolvane {
namespace {

constexpr char kStatementDateFormat[] = "%02d-%02d-%02d %02d:%02d:%02d";
constexpr std::size_t kDateColumn = 52;
constexpr std::size_t kSenderColumn = 18;
constexpr std::size_t kSenderCut = 26;
constexpr std::size_t kExtraColumn = 28;
constexpr std::size_t kTitleColumn = 3;
// The count of a statement starts with its usage line and the one line
// that emit_record takes off again: the lines after the usage line, up to
// the terminator, are each added, and all of them are copied.
constexpr std::int32_t kStatementStartCount = 2;

bool read_statement_date(MessageRecord& record, std::string_view line) {
  if (line.size() <= kDateColumn) return false;
  return scan_fields(line.data() + kDateColumn, kStatementDateFormat,
                     {&record.stamp.year, &record.stamp.month, &record.stamp.day, &record.stamp.hour, &record.stamp.minute,
                      &record.stamp.second}) >= 6;
}

// The text after the ID ends before the space that stands three bytes in
// front of the first ")" with a space there, as in "TARO (5)".
void cut_extra(char* line, std::size_t length) {
  for (std::size_t i = kExtraColumn; i < length; ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20) return;
    if (c == ')' && line[i - 3] == ' ') {
      line[i - 3] = '\0';
      return;
    }
  }
}

bool is_statement_end(std::string_view line) {
  return byte_at(line, 0) == '~' || begins_with(line, lit::kUserInfoMark);
}

// The statement's first two lines go out whole; of the rest only those
// that begin with a space, the lines of its table.
bool keep_statement_line(std::int32_t index, std::string_view line) {
  return index < 2 || byte_at(line, 0) == ' ';
}

// Columns where a line that opens a new block of the statement has "(" or
// "L"; such a line gets an empty line in front of it.  Single bytes: the
// second byte of a two-byte character counts too.
constexpr std::size_t kBlockParenColumn = 31;
constexpr std::size_t kBlockParenColumnShort = 21;
constexpr std::size_t kBlockLetterColumn = 9;

bool opens_statement_block(std::string_view line) {
  return byte_at(line, kBlockParenColumn) == '(' || byte_at(line, kBlockParenColumnShort) == '(' ||
         byte_at(line, kBlockLetterColumn) == 'L';
}

}  // namespace

const BodyRules kUsageBodyRules = {keep_statement_line, opens_statement_block};

ScreenResult capture_usage_statement(Context& ctx, std::string_view& line) {
  const std::string_view usage_line = line;
  ScanState& state = ctx.state;
  MessageRecord& record = ctx.record;
  state.section_mode = SectionMode::Usage;
  if (!read_statement_date(record, usage_line)) return ScreenResult::kHandled;

  // The title is taken from a whole copy of the line, before the line
  // itself is cut for the sender and the extra column.
  std::memcpy(ctx.statement_line, usage_line.data(), usage_line.size());
  ctx.statement_line[usage_line.size()] = '\0';
  state.keep_header_line(usage_line);
  char* const cut_line = ctx.line;
  const std::size_t length = usage_line.size();  // at least 58: the date is there
  cut_line[kSenderCut] = '\0';
  cut_extra(cut_line, length);

  record.kind = RecordKind::kUsage;
  record.corner_number = 0;
  record.corner_name = lit::kCornerNameUsage.data();
  record.sender = cut_line + kSenderColumn;
  record.extra = cut_line + kExtraColumn;
  record.message_number = 1;
  record.reply_to = 0;
  record.title = ctx.statement_line + kTitleColumn;
  record.body_position = state.line_mark;
  record.stamp_text = std::string_view(ctx.statement_line + kDateColumn, length - kDateColumn);
  record.text_begin = ctx.log.tell();

  // Every line up to the terminator belongs to the statement.  The count
  // makes emit_record re-read the usage line and all of them; the copy's
  // own rules then pick the lines to write.
  char count_buffer[kLongReadSize];
  record.line_count = kStatementStartCount;
  for (;;) {
    record.text_end = ctx.log.tell();
    std::optional<std::string_view> next = read_line(ctx.log, count_buffer, kLongReadSize);
    if (!next) {
      emit_record(ctx);
      return ScreenResult::kEndOfLog;
    }
    if (is_statement_end(*next)) break;
    if (record.line_count < std::numeric_limits<std::int32_t>::max()) ++record.line_count;
  }
  emit_record_after_terminator(ctx);
  return ScreenResult::kHandled;
}

}  // namespace tolvane

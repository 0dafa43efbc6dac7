#include "scan/scan_loop.h"

#include <cstring>

#include "scan/line_match.h"
#include "scan/line_steps.h"
#include "scan/login_block.h"
#include "scan/message_capture.h"
#include "scan/screen_texts.h"
#include "scan/title_table.h"
#include "scan/usage_statement.h"

namespace tolvane {
namespace {

// The usage statement and the corner menu cut their first line in place,
// so they get it in the shared line buffer rather than in the reader's.
std::string_view copy_to_line_buffer(Context& ctx, std::string_view line) {
  std::memcpy(ctx.line, line.data(), line.size());
  ctx.line[line.size()] = '\0';
  return std::string_view(ctx.line, line.size());
}

// The tests that every line goes through, in this order:
//  1. The login mark and the usage mark: their screens take the line and
//     the lines after it; no other test sees them.
//  2. The menu lines (the mail and corner menu marks, the selection
//     prompt, the command prompt): they set the section and the corner
//     that the tests below use, for this very line too.
//  3. The first line of the corner menu: the menu is read to the empty
//     line that ends it, and that line goes on through the tests below.
//  4. The message-header test, then the list state: the list state asks
//     whether the same line passed the header test (header_ok), and when a
//     header is complete the message is captured.
ScreenResult dispatch_line(Context& ctx, std::string_view line) {
  if (begins_with(line, lit::kLoginMark)) return run_login_block(ctx, line);
  if (begins_with(line, lit::kUsageMark)) {
    line = copy_to_line_buffer(ctx, line);
    return capture_usage_statement(ctx, line);
  }
  apply_menu_lines(ctx, line);
  if (has_at(line, kMenuStartColumn, lit::kTitleTableStart)) {
    line = copy_to_line_buffer(ctx, line);
    const ScreenResult menu = read_title_table(ctx, line);
    if (menu != ScreenResult::kGoOn) return menu;
  }
  test_message_header(ctx, line);
  if (step_list_state(ctx, line)) return capture_message(ctx, line);
  return ScreenResult::kHandled;
}

// The earliest position that a later step may seek back to.  Only a
// message's header line, remembered while its header is completed, lies
// before the line about to be read: a login block, a usage statement or
// the next message goes back to this line at the earliest.  A log read
// through a pipe need not keep the bytes in front of it.
Position earliest_seek_back(const Context& ctx) {
  return ctx.state.list_state == ListState::HeaderSeen ? ctx.record.body_position
                                                       : ctx.state.line_mark;
}

}  // namespace

void run_scan(Context& ctx) {
  for (;;) {
    // Each line is read from where the last step left the reader.  After a
    // record whose body was copied, that is before the message's last line:
    // its last line and its terminator come again and are tested as any
    // other line.
    ctx.state.line_mark = ctx.log.tell();
    ctx.log.release_before(earliest_seek_back(ctx));
    // Most lines are only looked at, so they are not copied out of the
    // reader's buffer.
    std::optional<std::string_view> line = read_line_view(ctx.log, kScanReadSize);
    if (!line) return;
    if (dispatch_line(ctx, *line) == ScreenResult::kEndOfLog) return;
  }
}

}  // namespace tolvane

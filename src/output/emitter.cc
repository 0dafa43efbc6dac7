#include "output/emitter.h"

#include <cstring>

#include "scan/line_match.h"
#include "text/literals.h"
#include "text/print_format.h"

namespace tolvane {
namespace {

// Layouts of one piece of the header; each value is taken as printf takes
// it, the 16-bit fields widened to int.
void format_virtual(const MessageRecord& r, char* buffer, std::size_t size) {
  print_format<lit::kVirtualFormat>(buffer, size,
               {r.kind, r.corner_number, r.corner_name, r.sender, r.extra, r.year, r.month,
                r.day, r.hour, r.minute, static_cast<long>(r.message_number), r.reply_to,
                static_cast<int>(r.line_count), r.title});
}

void format_mail(const MessageRecord& r, char* buffer, std::size_t size) {
  print_format<lit::kMailLayout>(buffer, size,
               {static_cast<long>(r.message_number), r.year, r.month, r.day, r.hour, r.minute,
                r.second, r.sender, r.user_id, r.title});
}

void format_board(const MessageRecord& r, char* buffer, std::size_t size) {
  const long number = r.message_number;
  if (r.reply_to == 0) {
    print_format<lit::kBoardLayout>(buffer, size,
                 {number, number, r.corner_name, r.sender, r.year, r.month, r.day, r.hour,
                  r.minute, static_cast<int>(r.line_count), r.title});
  } else {
    print_format<lit::kCommentLayout>(buffer, size,
                 {number, number, r.corner_name, r.sender, r.year, r.month, r.day, r.hour,
                  r.minute, static_cast<int>(r.line_count), r.title, r.reply_to});
  }
}

// In a usage statement, lines that open a new block of the statement get
// an empty line in front of them.
bool opens_usage_block(std::string_view line) {
  return byte_at(line, 31) == '(' || byte_at(line, 21) == '(' || byte_at(line, 9) == 'L';
}

void copy_body(Context& ctx) {
  const RunOptions& options = ctx.options;
  const bool usage = ctx.state.section_mode == SectionMode::Usage;
  // A usage block's line goes out behind a line feed, in one piece.
  char block[kLongReadSize + 1];
  seek_log(ctx.log, ctx.record.body_position);
  for (std::int32_t i = 0; i < ctx.record.line_count; ++i) {
    // From line 2 on every line of a message is written as it stands, so
    // plain CR LF lines go out in one run of their raw bytes.
    if (!usage && i >= 2) {
      std::size_t taken = 0;
      const std::string_view run = ctx.log.take_crlf_lines(
          kLongReadSize, static_cast<std::size_t>(ctx.record.line_count - i), taken);
      if (taken > 0) {
        ctx.out.raw_lines(run, options.all_to_console, options.write_file);
        i += static_cast<std::int32_t>(taken) - 1;
        continue;
      }
    }
    // Lines are written straight from the reader's buffer.
    std::optional<std::string_view> line = read_line_view(ctx.log, kLongReadSize);
    // The capture read these lines before, so only a log that changed
    // under us ends early; the copy then stops rather than repeat a line.
    if (!line) return;
    std::string_view text = *line;
    bool opens_block = false;
    if (usage) {
      if (i >= 2 && byte_at(text, 0) != ' ') continue;
      opens_block = opens_usage_block(text);
      if (opens_block) {
        block[0] = '\n';
        std::memcpy(block + 1, text.data(), text.size());
        text = std::string_view(block, text.size() + 1);
      }
    }
    if (!options.virtual_format && i < 2) continue;
    if (i == 1 && begins_with(text, lit::kReadMailPrompt)) continue;
    // A line as the reader gave it ends at its only LF, if it has one.
    if (opens_block) {
      if (options.all_to_console) ctx.out.to_console(text);
      if (options.write_file) ctx.out.to_file(text);
    } else {
      if (options.all_to_console) ctx.out.line_to_console(text);
      if (options.write_file) ctx.out.line_to_file(text);
    }
  }
}

}  // namespace

void format_header(const Context& ctx, char* buffer, std::size_t size) {
  const MessageRecord& record = ctx.record;
  if (ctx.options.virtual_format) {
    format_virtual(record, buffer, size);
  } else if (ctx.state.section_mode == SectionMode::Mail) {
    format_mail(record, buffer, size);
  } else {
    format_board(record, buffer, size);
  }
}

void emit_record(Context& ctx) {
  MessageRecord& record = ctx.record;
  const RunOptions& options = ctx.options;
  record.line_count -= 1;
  // With -S and without -F nobody sees the header: it is not even built.
  if (options.titles_to_console || options.write_file) {
    char header[kHeaderBufferSize];
    format_header(ctx, header, sizeof header);
    if (options.titles_to_console) ctx.out.to_console(header);
    if (options.write_file) ctx.out.to_file(header);
  }
  if ((options.all_to_console || options.write_file) && record.line_count >= 1) copy_body(ctx);
  ctx.out.end_record();
}

}  // namespace tolvane

// The one record of the message being converted.  It is never cleared: a
// field keeps its value until a capture writes it again.
#ifndef TOLVANE_OUTPUT_MESSAGE_RECORD_H_
#define TOLVANE_OUTPUT_MESSAGE_RECORD_H_

#include <cstddef>
#include <cstdint>

#include <string_view>

#include "os/byte_source.h"
#include "output/record_kind.h"

namespace tolvane {

// The lines of a message are counted and copied at 383 bytes of text and
// a NUL, both alike, so that a longer line counts as the pieces the copy
// reads it in.
inline constexpr std::size_t kLongReadSize = 384;

// A date and time as a screen shows it, read once from its line: each
// field as far as it converted, or what an earlier line left in it.
struct Stamp {
  std::int16_t year = 0;  // two digits
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
};

struct MessageRecord {
  // The texts are C strings owned by the scanner, or constants, and stay
  // put until the header is built (they are read nowhere after it):
  //  - corner_name: an entry of the title table, until the corner menu is
  //    read again, or a constant;
  //  - sender, extra, title of a message: the scan's copy of the header
  //    line (ScanState::header_line, cut in place), or a constant;
  //  - sender and extra of a usage statement: the shared line buffer (cut
  //    in place), its title: the copy of the statement's first line
  //    (Context::statement_line).
  RecordKind kind = RecordKind::kCorner;
  std::int16_t corner_number = 0;
  const char* corner_name = "";
  const char* sender = "";
  const char* extra = "";
  Stamp stamp;
  std::int32_t message_number = 0;
  std::int16_t reply_to = 0;
  // Lines from body_position that the capture counted; emit_record takes
  // one off before using it.  32 bits, so that huge messages never wrap.
  std::int32_t line_count = 0;
  const char* title = "";
  Position body_position = 0;
  // What the count of a message found of lines 2 up to its last counted
  // line, which the copy leaves: with lines_plain, every one of them is a
  // whole line that ends with CR LF, and their raw bytes run from
  // plain_begin to plain_end, so that the copy can take them in one piece
  // rather than look for each line's end again.  Set by the message
  // capture for each record; the usage statement's copy tests every line
  // and does not look at them.
  bool lines_plain = false;
  Position plain_begin = 0;
  Position plain_end = 0;
  char user_id[9] = {};  // 8 bytes and a NUL

  // What JSON Lines keeps of a record beyond the headers of the formats:
  //  - shown_number: the number the message's header line shows (a mail's
  //    message_number is a stamp of its date instead);
  //  - stamp_text: the date and time as the screen spells them (into the
  //    header line or the statement's line; empty when no one line shows
  //    them, as for an announcement);
  //  - text_begin, text_end: the raw bytes of the message's text, from the
  //    line after its header up to its terminator (or the end of the log).
  std::int32_t shown_number = 0;
  std::string_view stamp_text;
  Position text_begin = 0;
  Position text_end = 0;
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_MESSAGE_RECORD_H_

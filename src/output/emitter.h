// Writing a record: its header in the chosen layout and, when bodies are
// wanted, its lines copied again from the capture log.
#ifndef TOLVANE_OUTPUT_EMITTER_H_
#define TOLVANE_OUTPUT_EMITTER_H_

#include <cstddef>
#include <string_view>

#include "output/message_record.h"
#include "output/output.h"
#include "io/line_reader.h"

namespace tolvane {

// Room for the longest header: every text in it comes from an 81-byte line
// or an 80-byte corner name.  A longer one would be cut as snprintf cuts.
inline constexpr std::size_t kHeaderBufferSize = 512;

// The layout of a record's header: the virtual format (-V), or the PC-VAN
// log format's mail layout or board layout (with its comment variant when
// the record answers another).
enum class Layout { kVirtual, kMail, kBoard };

// Which lines of a body go out, for records whose screen has rules of its
// own (the usage statement): `keep` tells for line `index` (from 0) whether
// it is written at all, `opens_block` whether an empty line goes in front
// of it.  Without rules every line goes out as it stands.
struct BodyRules {
  bool (*keep)(std::int32_t index, std::string_view line);
  bool (*opens_block)(std::string_view line);
};

// Takes one off record.line_count, writes the header, then copies the body
// when `out` wants bodies: it re-reads line_count lines of `log` from
// body_position and leaves the read position after the last one.  Without
// bodies, or when no line is to be re-read, the read position stays where
// it was.  The record is whole in `out` afterwards.
void write_record(Output& out, MessageRecord& record, Layout layout, LineReader& log,
                 const BodyRules* rules);

// An announcement of a login: its "@@@News" header, from the date and time
// in `time` and the title in `line`, and `line` itself.  The announcement
// before it, with its further lines, is whole from here on.
void emit_announcement(Output& out, const MessageRecord& time, std::string_view line);

// A further line of the announcement last emitted.
void emit_announcement_line(Output& out, std::string_view line);

// The separator in front of a login's announcements (PC-VAN log format), a
// record of its own.
void emit_announcement_separator(Output& out);

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_EMITTER_H_

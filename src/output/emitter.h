// Writing a record: its header in the chosen layout and, when bodies are
// wanted, its lines copied again from the capture log.
#ifndef TOLVANE_OUTPUT_EMITTER_H_
#define TOLVANE_OUTPUT_EMITTER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "output/json_record.h"
#include "output/message_record.h"
#include "output/output.h"
#include "output/record_kind.h"
#include "output/text_trim.h"
#include "io/line_reader.h"

namespace tolvane {

// Room for the longest header: every text in it comes from an 81-byte line
// or an 80-byte corner name.  A longer one would be cut as snprintf cuts.
inline constexpr std::size_t kHeaderBufferSize = 512;

// Which lines of a body go out, for records whose screen has rules of its
// own (the usage statement): `keep` tells for line `index` (from 0) whether
// it is written at all, `opens_block` whether an empty line goes in front
// of it.  Without rules every line goes out as it stands.
struct BodyRules {
  bool (*keep)(std::int32_t index, std::string_view line);
  bool (*opens_block)(std::string_view line);
};

// A run's records as JSON Lines (--json): the log's name that each record
// names, and the line being built.  Each piece goes out as soon as it is
// built, so that no body is held beyond the writers' buffers; an
// announcement stays open across calls, as its lines come one by one.
struct JsonLines {
  explicit JsonLines(std::string_view log) : log_name(log) {}
  std::string_view log_name;
  JsonRecord line;
  std::string piece;  // built, not yet handed to the output

  // The announcement being written.  Its fields are kept here, since the
  // line its title stands on may still be coming in pieces: the record
  // begins once that line has ended.
  MessageRecord announcement;
  std::string announcement_title;
  std::string announcement_stamp;
  Position announcement_offset = 0;
  bool announcement_open = false;
  bool title_open = false;
  TextTrim announcement_text;
};

// Takes one off record.line_count, writes the header, then copies the body
// when `out` wants bodies: it re-reads line_count lines of `log` from
// body_position and leaves the read position after the last one.  Without
// bodies, or when no line is to be re-read, the read position stays where
// it was.  The record is whole in `out` afterwards.
void write_record(Output& out, MessageRecord& record, Layout layout, LineReader& log,
                 const BodyRules* rules);

// The same record as one JSON line: its fields, then its text, the raw
// bytes from text_begin to text_end without the empty lines around them,
// to where bodies go, then its id and where it came from.  The record's
// first line is the one at body_position.  The text is read from the
// reader's buffer when it still holds it, else again from the log: the
// read position is then anywhere, and the caller seeks to where the scan
// goes on.
void write_json_record(Output& out, JsonLines& json, const MessageRecord& record,
                       LineReader& log);

// An announcement of a login: its "@@@News" header, from the date and
// time in `login` and the title in `line` (its text, up to a NUL), then
// `whole` (the line as read); with `json` (null for the two formats), a
// JSON line of kind "announcement" that begins at `offset`, whose stamp
// as shown is `stamp_text`.  The announcement before it, with its further
// lines, is whole from here on.
void emit_announcement(Output& out, JsonLines* json, const MessageRecord& login,
                       std::string_view line, std::string_view whole,
                       std::string_view stamp_text, Position offset);

// A further line of the announcement last emitted, as read.
void emit_announcement_line(Output& out, JsonLines* json, std::string_view whole);

// After a login's announcements: the last one is whole.
void end_announcements(Output& out, JsonLines* json);

// The separator in front of a login's announcements (PC-VAN log format), a
// record of its own.
void emit_announcement_separator(Output& out);

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_EMITTER_H_

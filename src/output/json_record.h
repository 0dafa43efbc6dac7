// A record as one line of JSON Lines, in UTF-8: its header fields by name,
// its body as one string, and where in the capture it came from.
//
// The line is built in pieces, so that a body of any length goes out
// without being held: the caller may write and clear `out` between the
// calls.  A field that a kind of record does not have is left out.
#ifndef TOLVANE_OUTPUT_JSON_RECORD_H_
#define TOLVANE_OUTPUT_JSON_RECORD_H_

#include <string>
#include <string_view>

#include "os/byte_source.h"
#include "output/message_record.h"
#include "text/cp932.h"

namespace tolvane {

enum class RecordKind { kMail, kCorner, kFile, kAnnouncement, kUsage };

// Where a record came from: the capture log's name as the command line
// gave it, and the offset of the record's first line in it.
struct RecordOrigin {
  std::string_view log_name;
  Position offset = 0;
};

// The full year of a two-digit year as mail archivers read it: 70 to 99
// are 1970 to 1999, 0 to 69 are 2000 to 2069.
int full_year(int two_digit_year);

class JsonRecord {
 public:
  // Starts a record: the fields in front of the body, from `record` as its
  // header is built (line_count as the headers print it).  `title` is the
  // record's title, whose line end is left out.
  void begin(std::string& out, RecordKind kind, const MessageRecord& record,
             std::string_view title);

  // A piece of the body as a text-mode writer takes it: up to its first
  // NUL, each LF a line end.  The first call opens the body, which an
  // empty piece leaves empty.
  void body(std::string& out, std::string_view text);

  // A piece of the body in the bytes that go out, each line ending with
  // CR LF; it holds no NUL.
  void body_raw(std::string& out, std::string_view bytes);

  // Ends the body, which a destination without bodies never saw opened:
  // a lead byte still waiting becomes U+FFFD, and the string is closed.
  // Nothing when no body was opened, or it is closed already.
  void end_body(std::string& out);

  // Ends the record: the body, if it is still open, the fields after it,
  // and the line feed.
  void end(std::string& out, const RecordOrigin& origin);

 private:
  // A field's name as it stands in the line, `,"name":`, made from the
  // literal when the program is compiled.  Built at each call, the names
  // took 4 % of the time of a run with --json -S -F.
  struct FieldName {
    consteval FieldName(const char* name) {
      text[size++] = ',';
      text[size++] = '"';
      while (*name != '\0') text[size++] = *name++;
      text[size++] = '"';
      text[size++] = ':';
    }
    char text[24] = {};
    std::size_t size = 0;
  };

  static void field_name(std::string& out, FieldName name) { out.append(name.text, name.size); }
  void text_field(std::string& out, FieldName name, std::string_view cp932);
  static void number_field(std::string& out, FieldName name, long long value);
  void date_field(std::string& out, const MessageRecord& record);
  void append_text(std::string& out, std::string_view cp932);
  void finish_text(std::string& out);
  void open_body(std::string& out);

  Cp932Decoder decoder_;
  std::string name_;       // the log name last given to end()
  std::string name_json_ = "\"\"";  // and its JSON string, quotes included
  bool in_body_ = false;
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_JSON_RECORD_H_

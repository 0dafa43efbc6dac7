// A record as one line of JSON Lines, in UTF-8: its fields by name, its
// text as one string, its id, and where in the capture it came from.
//
// The line is built in pieces, so that a text of any length goes out
// without being held: the caller may write and clear `out` between the
// calls.  A field that a record does not have is left out; which fields a
// kind has is its row in record_kind.h.
#ifndef TOLVANE_OUTPUT_JSON_RECORD_H_
#define TOLVANE_OUTPUT_JSON_RECORD_H_

#include <string>
#include <string_view>

#include "os/byte_source.h"
#include "output/message_record.h"
#include "output/record_id.h"
#include "text/cp932.h"

namespace tolvane {

// Where a record came from: the capture log's name as the command line
// gave it, and the offset of the record's first line in it.
struct RecordOrigin {
  std::string_view log_name;
  Position offset = 0;
};

// The full year of a two-digit year as mail archivers read it: 70 to 99
// are 1970 to 1999, 0 to 69 are 2000 to 2069.
int full_year(int two_digit_year);

// True when `stamp` is a date and time of the Gregorian calendar, its year
// read as full_year reads it.
bool is_real_date(const Stamp& stamp);

// A file-library entry's title column: the file's name, then its title.
struct FileTitle {
  std::string_view file_name;
  std::string_view title;
};
FileTitle split_file_title(std::string_view title);

class JsonRecord {
 public:
  // Starts a record of `record.kind`: the fields in front of the body, and
  // the id's key of them.  `title` is the record's title, up to its first
  // NUL and its line end.
  void begin(std::string& out, const MessageRecord& record, std::string_view title);

  // Opens the body; an empty one stays "".
  void open_body(std::string& out);

  // A piece of the text, as a text-mode reader gives it (each LF a line
  // end), or raw with `crlf` (each CR LF a line end).  A NUL is left out
  // and counted with the replaced bytes.  It goes into the body when one
  // is open, and into the id when the kind's id holds its text.
  void text(std::string& out, std::string_view bytes, bool crlf);

  // Ends the body, which a destination without bodies never saw opened:
  // a lead byte still waiting becomes U+FFFD, and the string is closed.
  // Nothing when no body was opened, or it is closed already.
  void end_body(std::string& out);

  // Ends the record: the body, if it is still open, the id, where it came
  // from, the count of replaced bytes and the line feed.
  void end(std::string& out, const RecordOrigin& origin);

  // Whether the id needs the record's text even where no body goes.
  bool id_holds_text() const { return id_text_; }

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
  void date_fields(std::string& out, const MessageRecord& record);
  void append_text(std::string& out, std::string_view cp932, bool crlf);

  Cp932Decoder decoder_;
  std::size_t dropped_nuls_ = 0;
  RecordId id_;
  bool id_text_ = false;
  std::string name_;       // the log name last given to end()
  std::string name_json_ = "\"\"";  // and its JSON string, quotes included
  bool in_body_ = false;
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_JSON_RECORD_H_

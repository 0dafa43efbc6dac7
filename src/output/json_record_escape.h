// The inside of a JSON string, from UTF-8 text.
#ifndef TOLVANE_OUTPUT_JSON_RECORD_ESCAPE_H_
#define TOLVANE_OUTPUT_JSON_RECORD_ESCAPE_H_

#include <string>
#include <string_view>

namespace tolvane {

// Appends `utf8` to `out` so that it stands inside the quotes of a JSON
// string: '"' and '\' behind a backslash, the control characters (U+0000
// to U+001F, and U+007F, which a terminal would act on) as \b, \t, \n, \f,
// \r or \u00xx.  Every other byte is copied: `utf8` must be valid UTF-8,
// as the decoder's output always is.  With `crlf_line_ends`, a CR LF is
// one line end, written as \n.
void append_json_escaped(std::string_view utf8, std::string& out, bool crlf_line_ends = false);

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_JSON_RECORD_ESCAPE_H_

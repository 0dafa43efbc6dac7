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

// Escapes the UTF-8 text of `text` from `from` on, as append_json_escaped
// with CR LF line ends does, where it stands: a CR LF becomes \n in its
// place, and from the first byte that needs another escape on the rest is
// escaped through `scratch`.  So the text of a body, whose escapes are
// nearly all line ends, is decoded where it goes and not copied again.
void escape_json_in_place(std::string& text, std::size_t from, std::string& scratch);

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_JSON_RECORD_ESCAPE_H_

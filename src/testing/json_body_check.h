// For the fuzz target and the tests: every line of every JSON record's
// body is text of the capture's own lines, as a text-mode reader gives
// them (a CR LF is a LF, a 0x1A ends the log), decoded from code page 932
// with their NULs, which are then left out.  A line may be a piece of
// one (a line longer than a read), so a body line is looked for anywhere
// in that text, a character cut at its end left aside.
#ifndef TOLVANE_TESTING_JSON_BODY_CHECK_H_
#define TOLVANE_TESTING_JSON_BODY_CHECK_H_

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp932.h"

namespace tolvane::testing {

// The capture's lines decoded, as a text-mode reader gives them.  A LF
// parts a lead byte from the byte after it, so the log is decoded at once;
// a CR LF then becomes a LF, and the NULs are left out.
inline std::string decoded_lines(std::string_view log) {
  log = log.substr(0, log.find('\x1A'));
  std::string text;
  Cp932Decoder decoder;
  decoder.decode(log, text);
  decoder.finish(text);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
    text[kept++] = c;
  }
  text.resize(kept);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

// The body of one JSON line as text, its escapes undone; nothing when the
// line has none.  The name stands in a line only as the field's, since a
// text's quotes are all escaped.
inline std::optional<std::string> json_body(std::string_view line) {
  constexpr std::string_view kField = ",\"body\":\"";
  std::size_t at = line.find(kField);
  if (at == std::string_view::npos) return std::nullopt;
  at += kField.size();
  std::string body;
  while (at < line.size() && line[at] != '"') {
    // The run up to the next escape or the closing quote, at once.
    const std::size_t run = std::min(line.find_first_of("\\\"", at), line.size());
    body.append(line.substr(at, run - at));
    at = run;
    if (at >= line.size() || line[at] == '"') break;
    char c = line[at++];
    if (c == '\\' && at < line.size()) {
      const char e = line[at++];
      switch (e) {
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'u': {  // only \u00xx: the records escape control bytes alone so
          unsigned value = 0;
          for (int i = 0; i < 4 && at < line.size(); ++i, ++at) {
            const char h = line[at];
            value = value * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
          }
          c = static_cast<char>(value);
          break;
        }
        default: c = e; break;
      }
    }
    body += c;
  }
  return body;
}

// True when every body line of the JSON Lines in `records` is text of
// `log`'s lines.  Records come in the capture's order and their lines in
// theirs, so each line is looked for after the last one found first.
inline bool bodies_are_lines_of(std::string_view log, std::string_view records) {
  const std::string text = decoded_lines(log);
  std::size_t from = 0;
  while (!records.empty()) {
    const std::size_t end = records.find('\n');
    const std::string_view record = records.substr(0, end);
    records.remove_prefix(end == std::string_view::npos ? records.size() : end + 1);
    const std::optional<std::string> body = json_body(record);
    if (!body) continue;
    std::string_view lines = *body;
    while (!lines.empty()) {
      const std::size_t lf = lines.find('\n');
      std::string_view line = lines.substr(0, lf);
      lines.remove_prefix(lf == std::string_view::npos ? lines.size() : lf + 1);
      // A character cut where the text ended, when a line was read in pieces.
      while (line.ends_with(kReplacementUtf8)) line.remove_suffix(kReplacementUtf8.size());
      if (line.empty()) continue;
      std::size_t at = text.find(line, from);
      if (at == std::string::npos) at = text.find(line);
      if (at == std::string::npos) return false;
      from = at + line.size();
    }
  }
  return true;
}

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_JSON_BODY_CHECK_H_

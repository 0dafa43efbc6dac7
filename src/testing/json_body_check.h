// For the fuzz target and the tests: every line of every JSON record's
// body is text of the capture's own lines, as a text-mode reader gives
// them (a CR LF is a LF, a 0x1A ends the log), each line decoded from
// code page 932 by itself and its NULs then left out.  A line may be a piece of
// one (a line longer than a read), so a body line is looked for anywhere
// in that text, a character cut at its end left aside.
#ifndef TOLVANE_TESTING_JSON_BODY_CHECK_H_
#define TOLVANE_TESTING_JSON_BODY_CHECK_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp932.h"

namespace tolvane::testing {

// The capture's lines decoded, each followed by a LF.
inline std::string decoded_lines(std::string_view log) {
  log = log.substr(0, log.find('\x1A'));
  std::string text;
  std::string decoded;
  while (!log.empty()) {
    std::size_t end = log.find('\n');
    const bool ended = end != std::string_view::npos;
    if (!ended) end = log.size();
    std::string_view line = log.substr(0, end);
    if (ended && line.ends_with('\r')) line.remove_suffix(1);
    // A NUL parts the bytes around it, and is then left out.
    decoded.clear();
    Cp932Decoder decoder;
    decoder.decode(line, decoded);
    decoder.finish(decoded);
    for (const char c : decoded) {
      if (c != '\0') text += c;
    }
    text += '\n';
    log.remove_prefix(ended ? end + 1 : end);
  }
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
    char c = line[at++];
    if (c == '\\' && at < line.size()) {
      const char e = line[at++];
      switch (e) {
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'u':
          c = static_cast<char>(std::stoi(std::string(line.substr(at, 4)), nullptr, 16));
          at += 4;
          break;
        default: c = e; break;
      }
    }
    body += c;
  }
  return body;
}

// True when every body line of the JSON Lines in `records` is text of
// `log`'s lines.
inline bool bodies_are_lines_of(std::string_view log, std::string_view records) {
  const std::string text = decoded_lines(log);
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
      if (!line.empty() && text.find(line) == std::string::npos) return false;
    }
  }
  return true;
}

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_JSON_BODY_CHECK_H_

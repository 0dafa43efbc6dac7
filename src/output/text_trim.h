// The text of a record as JSON Lines keeps it: its lines from the first
// that holds anything to the last that does, the empty lines around them
// left out.  A message's screen has an empty line under its header and
// one above the next screen; they belong to the screen, not to the text.
#ifndef TOLVANE_OUTPUT_TEXT_TRIM_H_
#define TOLVANE_OUTPUT_TEXT_TRIM_H_

#include <cstddef>
#include <string_view>

namespace tolvane {

// Raw bytes of whole lines (CR LF or LF line ends) without their leading
// and trailing empty lines.
inline std::string_view trim_empty_lines(std::string_view raw) {
  for (;;) {
    if (raw.starts_with('\n')) {
      raw.remove_prefix(1);
    } else if (raw.starts_with("\r\n")) {
      raw.remove_prefix(2);
    } else {
      break;
    }
  }
  // The last line is empty when nothing stands between the line end before
  // it and its own line end.
  while (raw.ends_with('\n')) {
    std::size_t text_end = raw.size() - 1;
    if (text_end > 0 && raw[text_end - 1] == '\r') --text_end;
    const std::size_t previous = raw.size() >= 2 ? raw.rfind('\n', raw.size() - 2)
                                                 : std::string_view::npos;
    const std::size_t start = previous == std::string_view::npos ? 0 : previous + 1;
    if (start != text_end) break;
    raw = raw.substr(0, start);
  }
  return raw;
}

// The same for lines that come in pieces as a text-mode reader gives them
// (each LF a line end; a long line in several pieces): an empty line is
// held back until a line with text follows it, and the text ends with a
// line end.
class TextTrim {
 public:
  template <typename Send>
  void piece(std::string_view text, Send&& send) {
    if (text.empty()) return;
    if (at_line_start_ && text == "\n") {
      if (started_) ++held_;
      return;
    }
    for (; held_ > 0; --held_) send(std::string_view("\n"));
    send(text);
    started_ = true;
    at_line_start_ = text.back() == '\n';
  }

  template <typename Send>
  void finish(Send&& send) {
    if (started_ && !at_line_start_) send(std::string_view("\n"));
    *this = TextTrim();
  }

 private:
  bool started_ = false;        // a line with text has gone out
  bool at_line_start_ = true;   // the last piece ended its line
  std::size_t held_ = 0;        // empty lines since the last line with text
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_TEXT_TRIM_H_

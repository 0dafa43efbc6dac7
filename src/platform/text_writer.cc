#include "platform/text_writer.h"

#include <cstring>

namespace tolvane {

namespace {

// The piece up to its first NUL: output pieces are C strings.
std::string_view up_to_nul(std::string_view piece) {
  const std::size_t nul = piece.find('\0');
  return nul == std::string_view::npos ? piece : piece.substr(0, nul);
}

// Appends `text` to `out` with each LF written as CR LF, as a text-mode
// stream does.  A CR already in front of the LF is not looked at.
void append_with_crlf(std::string_view text, std::string& out) {
  while (!text.empty()) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (lf == nullptr) {
      out.append(text);
      return;
    }
    const std::size_t line = static_cast<const char*>(lf) - text.data();
    out.append(text.data(), line);
    out.append("\r\n", 2);
    text.remove_prefix(line + 1);
  }
}

}  // namespace

bool TextWriter::write(std::string_view piece) {
  const std::string_view text = up_to_nul(piece);
  if (text.empty()) return true;
  translated_.clear();
  append_with_crlf(text, translated_);
  return sink_.write(translated_.data(), translated_.size());
}

}  // namespace tolvane

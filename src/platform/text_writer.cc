#include "platform/text_writer.h"

#include <cassert>
#include <cstring>

namespace tolvane {

namespace {

// The piece up to its first NUL: output pieces are C strings.
std::string_view up_to_nul(std::string_view piece) {
  const std::size_t nul = piece.find('\0');
  return nul == std::string_view::npos ? piece : piece.substr(0, nul);
}

// Copies `text` to `out` with each LF written as CR LF, as a text-mode
// stream does; gives the end of the copy.  `out` has room for twice the
// text.  A CR already in front of the LF is not looked at.
char* copy_with_crlf(std::string_view text, char* out) {
  const char* in = text.data();
  const char* const end = in + text.size();
  while (const void* lf = std::memchr(in, '\n', static_cast<std::size_t>(end - in))) {
    const std::size_t line = static_cast<std::size_t>(static_cast<const char*>(lf) - in);
    std::memcpy(out, in, line);
    out += line;
    *out++ = '\r';
    *out++ = '\n';
    in += line + 1;
  }
  std::memcpy(out, in, static_cast<std::size_t>(end - in));
  return out + (end - in);
}

}  // namespace

bool TextWriter::write(std::string_view piece) {
  const std::string_view text = up_to_nul(piece);
  if (text.empty()) return true;
  // Every piece goes through here, so the buffer only ever grows, to twice
  // the longest piece, and is written into directly.
  if (translated_.size() < 2 * text.size()) translated_.resize(2 * text.size());
  const char* const end = copy_with_crlf(text, translated_.data());
  return sink_.write(translated_.data(), static_cast<std::size_t>(end - translated_.data()));
}

bool TextWriter::write_line(std::string_view line) {
  assert(line.find('\0') == std::string_view::npos);
  assert(line.find('\n') == std::string_view::npos || line.find('\n') == line.size() - 1);
  if (line.empty()) return true;
  const bool ends_line = line.back() == '\n';
  const std::size_t text = line.size() - (ends_line ? 1 : 0);
  if (translated_.size() < text + 2) translated_.resize(2 * (text + 1));
  char* const out = translated_.data();
  std::memcpy(out, line.data(), text);
  if (!ends_line) return sink_.write(out, text);
  out[text] = '\r';
  out[text + 1] = '\n';
  return sink_.write(out, text + 2);
}

}  // namespace tolvane

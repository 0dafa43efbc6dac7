// The text-mode writer: each piece of output is written whole, with one
// write of its sink, and each line feed goes out as CR LF.
#ifndef TOLVANE_PLATFORM_TEXT_WRITER_H_
#define TOLVANE_PLATFORM_TEXT_WRITER_H_

#include <string>
#include <string_view>

#include "platform/byte_sink.h"

namespace tolvane {

class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink) : sink_(sink) {}

  // Writes `piece` up to its first NUL byte, if it holds one.  Returns
  // false when the sink's write failed or was short.
  bool write(std::string_view piece);

  // The same for a piece known to hold no NUL and no LF except, perhaps,
  // as its last byte, such as a line the log reader delivered: nothing in
  // it needs to be looked for.
  bool write_line(std::string_view line);

 private:
  ByteSink& sink_;
  std::string translated_;  // reused, so that steady output allocates nothing
};

}  // namespace tolvane

#endif  // TOLVANE_PLATFORM_TEXT_WRITER_H_

// The run's two destinations: the console and, with -F, the output file.
#ifndef TOLVANE_OUTPUT_OUTPUT_H_
#define TOLVANE_OUTPUT_OUTPUT_H_

#include <string_view>

#include "platform/text_writer.h"

namespace tolvane {

class Output {
 public:
  // `file` is null when no output file is written.
  Output(TextWriter& console, TextWriter* file) : console_(console), file_(file) {}

  // Each call writes one piece, up to its first NUL, with one write.
  void to_console(std::string_view piece);
  void to_file(std::string_view piece);
  // For a line of the log, with no NUL and no LF before its end.
  void line_to_console(std::string_view line);
  void line_to_file(std::string_view line);

 private:
  TextWriter& console_;
  TextWriter* file_;
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_OUTPUT_H_

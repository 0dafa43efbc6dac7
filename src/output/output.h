// The run's two destinations: the console and, with -F, the output file.
// Each collects its pieces and writes them in whole records.
#ifndef TOLVANE_OUTPUT_OUTPUT_H_
#define TOLVANE_OUTPUT_OUTPUT_H_

#include <string_view>

#include "platform/io_failure.h"
#include "platform/text_writer.h"

namespace tolvane {

class Output {
 public:
  // `file` is null when no output file is written.
  Output(TextWriter& console, TextWriter* file) : console_(console), file_(file) {}

  // Standard output and the output file are one file: the bytes collected
  // for one go out before anything goes to the other, so that the pieces
  // land in the order in which they were written.
  void set_one_file(bool on) { one_file_ = on; }

  // Each call adds one piece, up to its first NUL, to the current record.
  void to_console(std::string_view piece);
  void to_file(std::string_view piece);
  // For a line of the log, with no NUL and no LF before its end.
  void line_to_console(std::string_view line);
  void line_to_file(std::string_view line);
  // Lines of the log whose raw bytes are what goes out (CR LF ends), to
  // the console, the file or both.  With one file behind both, each line
  // goes to the console and then to the file, as a line at a time would.
  void raw_lines(std::string_view lines, bool to_console, bool to_file);

  // The pieces since the last end of a record form a whole record.
  void end_record();

  // The end of a complete conversion: everything collected is written.
  void finish();

  // After `failure` ended the conversion: the whole records collected by
  // the destination that did not fail are written, what was not finished
  // is dropped.  Later failures are not reported; the first one counts.
  void salvage(IoFailure failure) noexcept;

 private:
  void console_failed();
  // Before a piece for one destination: with one file behind both, the
  // other's bytes go out first.
  void before_console();
  void before_file();

  TextWriter& console_;
  TextWriter* file_;
  bool one_file_ = false;
  // Cleared when the console's reader went away during a run with -F: the
  // conversion goes on into the output file.
  bool console_open_ = true;
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_OUTPUT_H_

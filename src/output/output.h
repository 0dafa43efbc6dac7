// The run's two destinations: the console and, with -F, the output file.
// Each collects its pieces and writes them in whole records.
#ifndef TOLVANE_OUTPUT_OUTPUT_H_
#define TOLVANE_OUTPUT_OUTPUT_H_

#include <string>
#include <string_view>

#include "output/run_options.h"
#include "io/io_failure.h"
#include "io/text_writer.h"

namespace tolvane {

class Output {
 public:
  // `file` is null when no output file is written.  Where each kind of
  // text goes is decided here, once, from the options: a record's header to
  // the console with titles (-T, -A) and to the file with -F, its body to
  // the console with -A and to the file with -F.
  Output(TextWriter& console, TextWriter* file, const RunOptions& options);

  // Standard output and the output file are one file (`-F o >> o`): the
  // console's pieces are collected by the file's writer, so that a failed
  // write cuts the file back to a whole record of both.  In the formats of
  // lines they are taken in the order in which they come, as a line at a
  // time would land; a JSON line cannot hold a piece of another, so the
  // console's line follows the file's whole.  Only with a file.
  void set_one_file(bool on) { one_file_ = on && file_ != nullptr; }

  // Whether anyone gets headers, and bodies: nothing need be built or
  // copied for nobody.
  bool wants_headers() const { return headers_to_console_ || file_ != nullptr; }
  bool wants_bodies() const { return bodies_to_console_ || file_ != nullptr; }

  // Each call adds one piece, up to its first NUL, to the current record.
  void header(std::string_view piece);
  // A header already as it goes out (print_format in TextMode).
  void header_as_sent(std::string_view bytes);
  void body(std::string_view piece);
  // A piece of a body as it goes out, with no LF and no NUL: a JSON
  // line's escaped text, which text mode would leave as it is.
  void body_as_sent(std::string_view bytes);
  // A header and the first piece of its body, the console's pair before
  // the file's: an announcement goes out to each destination whole.
  void header_and_body(std::string_view header, std::string_view piece);
  // Lines of the log whose raw bytes go out as they stand, each of which
  // TextWriter::sends_as_read accepted.  With
  // one file behind both, each line goes to the console and then to the
  // file, as a line at a time would.
  void body_lines(std::string_view lines);

  // The pieces since the last end of a record form a whole record.
  void end_record();

  // The end of a complete conversion: everything collected is written.
  void finish();

  // After `failure` ended the conversion: the whole records collected by
  // the destination that did not fail are written, what was not finished
  // is dropped.  Later failures are not reported; the first one counts.
  void salvage(IoFailure failure) noexcept;

 private:
  // How a writer takes a piece: as text (write) or as bytes already as
  // they go out (write_raw).
  using Add = bool (TextWriter::*)(std::string_view);
  template <Add add>
  void to_console(std::string_view piece);
  template <Add add>
  void to_file(std::string_view piece);
  void console_failed();

  TextWriter& console_;
  TextWriter* file_;  // null without -F
  const bool headers_to_console_;
  const bool bodies_to_console_;
  const bool whole_lines_;  // JSON Lines: a record is one line
  bool one_file_ = false;
  // With one file for JSON Lines, the console's line of the record being
  // built, which follows the file's.
  std::string console_line_;
  // Cleared when the console's reader went away during a run with -F: the
  // conversion goes on into the output file.
  bool console_open_ = true;
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_OUTPUT_H_

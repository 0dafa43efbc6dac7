#include "output/output.h"

namespace tolvane {

Output::Output(TextWriter& console, TextWriter* file, const RunOptions& options)
    : console_(console),
      file_(options.write_file ? file : nullptr),
      headers_to_console_(options.titles_to_console),
      bodies_to_console_(options.all_to_console),
      whole_lines_(options.format == RecordFormat::kJson) {}

// A record that cannot be written whole must not pass for converted.
// With one file behind both, the console's pieces go into the file's
// writer: its records, cut back as a whole when a write fails, then hold
// what both sent.  A JSON line's pieces, all as they go out, wait for the
// end of the file's line.
template <Output::Add add>
void Output::to_console(std::string_view piece) {
  if (!console_open_) return;
  if (one_file_ && whole_lines_) {
    console_line_ += piece;
  } else if (one_file_) {
    to_file<add>(piece);
  } else if (!(console_.*add)(piece)) {
    console_failed();
  }
}

template <Output::Add add>
void Output::to_file(std::string_view piece) {
  if (file_ == nullptr) return;
  if (!(file_->*add)(piece)) throw IoError{IoFailure::kFileWrite};
}

void Output::header(std::string_view piece) {
  if (headers_to_console_) to_console<&TextWriter::write>(piece);
  to_file<&TextWriter::write>(piece);
}

void Output::header_as_sent(std::string_view bytes) {
  if (headers_to_console_) to_console<&TextWriter::write_raw>(bytes);
  to_file<&TextWriter::write_raw>(bytes);
}

void Output::body(std::string_view piece) {
  if (bodies_to_console_) to_console<&TextWriter::write>(piece);
  to_file<&TextWriter::write>(piece);
}

void Output::body_as_sent(std::string_view bytes) {
  if (bodies_to_console_) to_console<&TextWriter::write_raw>(bytes);
  to_file<&TextWriter::write_raw>(bytes);
}

void Output::header_and_body(std::string_view header, std::string_view piece) {
  if (headers_to_console_) to_console<&TextWriter::write>(header);
  if (bodies_to_console_) to_console<&TextWriter::write>(piece);
  to_file<&TextWriter::write>(header);
  to_file<&TextWriter::write>(piece);
}

void Output::body_lines(std::string_view lines) {
  if (one_file_ && bodies_to_console_ && console_open_ && file_ != nullptr) {
    while (!lines.empty()) {
      // Each line ends with CR LF; should the last lack it, that rest goes
      // as one piece rather than as none, which would never end the loop.
      const std::size_t lf = lines.find('\n');
      const std::size_t end = lf == std::string_view::npos ? lines.size() : lf + 1;
      to_console<&TextWriter::write_raw>(lines.substr(0, end));
      to_file<&TextWriter::write_raw>(lines.substr(0, end));
      lines.remove_prefix(end);
    }
    return;
  }
  if (bodies_to_console_) to_console<&TextWriter::write_raw>(lines);
  to_file<&TextWriter::write_raw>(lines);
}

void Output::end_record() {
  if (file_ != nullptr && !file_->end_record()) throw IoError{IoFailure::kFileWrite};
  if (!console_line_.empty()) {
    // The console's line, a record of its own behind the file's.
    if (!file_->write_raw(console_line_) || !file_->end_record()) {
      throw IoError{IoFailure::kFileWrite};
    }
    console_line_.clear();
  }
  if (console_open_ && !console_.end_record()) console_failed();
}

void Output::finish() {
  end_record();
  if (file_ != nullptr && !file_->flush()) throw IoError{IoFailure::kFileWrite};
  if (console_open_ && !console_.flush()) console_failed();
}

void Output::salvage(IoFailure failure) noexcept {
  const bool console_broke =
      failure == IoFailure::kConsoleWrite || failure == IoFailure::kConsoleClosed;
  const bool file_failed = failure == IoFailure::kFileWrite;
  console_line_.clear();
  if (file_ != nullptr) {
    file_->drop_unfinished();
    if (file_failed || !file_->flush()) file_->discard();
  }
  console_.drop_unfinished();
  if (console_broke || !console_open_ || !console_.flush()) console_.discard();
}

// A console whose reader went away (a pager quit early) ends the console
// output only when the records also go to the output file; without one
// there is nothing left to convert for.
void Output::console_failed() {
  const bool reader_gone = console_.sink().reader_gone();
  console_.discard();
  if (reader_gone && file_ != nullptr) {
    console_open_ = false;
    return;
  }
  throw IoError{reader_gone ? IoFailure::kConsoleClosed : IoFailure::kConsoleWrite};
}

}  // namespace tolvane

#include "output/output.h"

namespace tolvane {

// A record that cannot be written whole must not pass for converted.
void Output::to_console(std::string_view piece) {
  if (!console_open_) return;
  before_console();
  if (!console_.write(piece)) console_failed();
}

void Output::to_file(std::string_view piece) {
  if (file_ == nullptr) return;
  before_file();
  if (!file_->write(piece)) throw IoError{IoFailure::kFileWrite};
}

void Output::line_to_console(std::string_view line) {
  if (!console_open_) return;
  before_console();
  if (!console_.write_line(line)) console_failed();
}

void Output::line_to_file(std::string_view line) {
  if (file_ == nullptr) return;
  before_file();
  if (!file_->write_line(line)) throw IoError{IoFailure::kFileWrite};
}

void Output::raw_lines(std::string_view lines, bool to_console, bool to_file) {
  to_console = to_console && console_open_;
  to_file = to_file && file_ != nullptr;
  if (one_file_ && to_console && to_file) {
    while (!lines.empty()) {
      const std::size_t end = lines.find('\n') + 1;  // every line ends with CR LF
      raw_lines(lines.substr(0, end), true, false);
      raw_lines(lines.substr(0, end), false, true);
      lines.remove_prefix(end);
    }
    return;
  }
  if (to_console) {
    before_console();
    if (!console_.write_raw(lines)) console_failed();
  }
  if (to_file) {
    before_file();
    if (!file_->write_raw(lines)) throw IoError{IoFailure::kFileWrite};
  }
}

void Output::before_console() {
  if (one_file_ && !file_->empty() && !file_->flush_all()) throw IoError{IoFailure::kFileWrite};
}

void Output::before_file() {
  if (one_file_ && !console_.empty() && !console_.flush_all()) console_failed();
}

void Output::end_record() {
  if (file_ != nullptr && !file_->end_record()) throw IoError{IoFailure::kFileWrite};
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

#include "output/output.h"

#include "platform/io_failure.h"

namespace tolvane {

// A record that cannot be written whole must not pass for converted.
void Output::to_console(std::string_view piece) {
  if (!console_.write(piece)) throw IoError{IoFailure::kConsoleWrite};
}

void Output::to_file(std::string_view piece) {
  if (file_ != nullptr && !file_->write(piece)) throw IoError{IoFailure::kFileWrite};
}

void Output::line_to_console(std::string_view line) {
  if (!console_.write_line(line)) throw IoError{IoFailure::kConsoleWrite};
}

void Output::line_to_file(std::string_view line) {
  if (file_ != nullptr && !file_->write_line(line)) throw IoError{IoFailure::kFileWrite};
}

}  // namespace tolvane

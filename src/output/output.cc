#include "output/output.h"

namespace tolvane {

void Output::to_console(std::string_view piece) { console_.write(piece); }

void Output::to_file(std::string_view piece) {
  if (file_ != nullptr) file_->write(piece);
}

}  // namespace tolvane

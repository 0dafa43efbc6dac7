// tolvane: converts J&P HOTLINE capture logs into PC-VAN log records.
#include <memory>

#include "cli/run.h"
#include "os/byte_sink.h"
#include "os/console.h"
#include "os/standard_streams.h"

int main(int argc, char** argv) {
  // Before any file is opened, so that none becomes a standard descriptor.
  tolvane::guard_standard_descriptors();
  tolvane::prepare_standard_streams();
  // Both console descriptors speak the terminal's encoding when they are a
  // terminal; redirected, they get the Shift JIS bytes as they are.
  const int out_fd = tolvane::standard_output_fd();
  std::unique_ptr<tolvane::ByteSink> console = tolvane::open_console(out_fd);
  const int error_fd = tolvane::standard_error_fd();
  std::unique_ptr<tolvane::ByteSink> errors = tolvane::open_console(error_fd);
  const tolvane::StandardOutput out{*console, out_fd, tolvane::is_terminal(out_fd)};
  return tolvane::run_tolvane(argc, argv, out, {*errors, tolvane::is_terminal(error_fd)});
}

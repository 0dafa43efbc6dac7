// tolvane: converts J&P HOTLINE capture logs into PC-VAN log records.
#include "cli/run.h"
#include "platform/byte_sink.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  tolvane::FdSink console(tolvane::standard_output_fd());
  tolvane::FdSink errors(tolvane::standard_error_fd());
  return tolvane::run_tolvane(argc, argv, console, errors);
}

// The program's frame: command line, files, the scan, the exit status.
#ifndef TOLVANE_CLI_RUN_H_
#define TOLVANE_CLI_RUN_H_

#include <cstddef>

#include "output/run_options.h"
#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "io/line_reader.h"
#include "io/spooled_source.h"
#include "io/text_writer.h"
#include "scan/context.h"

namespace tolvane {

// Exit statuses of the process; -1 leaves it as 255.
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitFailure = -1,
};

// How a conversion ended.  kConverted is 0.
enum ConvertResult : int {
  kConverted = 0,
  kConsoleWriteFailed,
  kConsoleClosed,  // the reader of standard output went away, without -F
  kFileWriteFailed,
  kLogReadFailed,
};

// The sizes of the converter's buffers.  The program runs with the
// defaults; tests and the fuzzer choose small ones, so that a conversion
// of a small log costs little memory and its records cross every buffer's
// end.  No size changes a byte of the output.
struct BufferSizes {
  // Each writer's buffer: a record larger than it is written in parts.
  std::size_t writer = TextWriter::kDefaultCapacity;
  // Bytes the reader asks of the log at a time, down to one byte.
  std::size_t read = LineReader::kDefaultReadSize;
  // Bytes of a log read through a pipe kept in memory before the spool's
  // temporary file takes them.
  std::size_t spool = SpooledSource::kDefaultMemoryBound;
};

// Converts a whole capture log: the scan from its first byte to its end,
// with the records going to `console` and, when not null, to `file`.  A
// failed write or read ends the conversion at once; the whole records
// collected before it are written all the same.  `one_file` tells that
// console and file are one file.  Both writers are flushed on return.
// The reader reads by `sizes.read` (the writers, made by the caller, have
// theirs already).  The records written are counted into `tally` when it
// is not null.
ConvertResult convert(const RunOptions& options, ByteSource& log, TextWriter& console,
                      TextWriter* file, bool one_file = false,
                      const BufferSizes& sizes = {}, RecordTally* tally = nullptr);

// Standard output as the program finds it.
struct StandardOutput {
  ByteSink& sink;
  int fd = -1;            // its descriptor; -1 when it has none
  bool terminal = false;  // a terminal gets each record when it is done
  // A regular file: its writer's buffer grows for a large record.
  bool regular_file = false;
};

// Standard error as the program finds it.  A sink alone stands for one
// that no person reads (tests, scripts).
struct StandardError {
  StandardError(ByteSink& error_sink, bool is_terminal = false)
      : sink(error_sink), terminal(is_terminal) {}
  ByteSink& sink;
  // A person reads it: the run's summary, the words it passed over and its
  // progress go there too (summary.h, progress_meter.h).
  bool terminal;
};

// The whole program over the real files.  Console output goes to `out`;
// the one message that cannot go there, that the console refused a write,
// goes to standard error.
int run_tolvane(int argc, const char* const* argv, const StandardOutput& out,
                const StandardError& errors);
// The same for a console that is no descriptor (tests).
int run_tolvane(int argc, const char* const* argv, ByteSink& console_sink,
                const StandardError& errors);

}  // namespace tolvane

#endif  // TOLVANE_CLI_RUN_H_

// libFuzzer target: the whole converter over an arbitrary capture log.
// The first byte picks the option set, the reader's read size, the
// writers' buffer size and the way the log is read; the rest is the log.
// The log is converted from memory as from a file and through a pipe that
// cannot seek, read in odd chunks and kept by a spool with a small memory
// bound: both must give the same bytes.  One of the two reads the whole
// log at once, as the program does with a short log, the other by the
// read size picked.  Under --json every line must also be valid UTF-8
// and JSON.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/options.h"
#include "cli/run.h"
#include "fuzz/fuzz_check.h"
#include "output/run_options.h"
#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "io/line_reader.h"
#include "io/spooled_source.h"
#include "os/temp_file.h"
#include "io/text_writer.h"
#include "testing/json_lines_check.h"
#include "testing/pipe_source.h"
#include "io/memory_source.h"
#include "io/memory_sink.h"

namespace {

// The option set, as the program's own parser reads it from a command
// line: titles only (the default), -A, -F -S, -V -F, -R -A -F, and JSON
// Lines with bodies to the console and the file.
constexpr int kOptionSets = 6;
tolvane::RunOptions options_for(std::uint8_t selector) {
  static constexpr const char* kCommandLines[kOptionSets][5] = {
      {"tolvane", "capture.log"},
      {"tolvane", "-A", "capture.log"},
      {"tolvane", "-F", "-S", "capture.log"},
      {"tolvane", "-V", "-F", "capture.log"},
      {"tolvane", "-R", "-A", "-F", "capture.log"},
      {"tolvane", "--json", "-A", "-F", "capture.log"},
  };
  const char* const* argv = kCommandLines[selector % kOptionSets];
  int argc = 0;
  while (argc < 5 && argv[argc] != nullptr) ++argc;
  return tolvane::parse_command_line(argc, argv, nullptr).options;
}

// The buffers are no larger than the log needs: a conversion of a small
// log then costs little memory (and few page faults, two conversions
// per input), while a log shorter than the program's sizes goes through
// the same steps at the log's own size.

// The spool's memory bound for the pipe: from 64 bytes, which sends
// nearly everything through the temporary file (a bound of one byte, a
// system call per byte, did no more), to one that keeps the whole log, as
// the program's own does for any short log.
std::size_t memory_bound_for(std::uint8_t selector, std::size_t log_size) {
  const std::size_t bounds[] = {log_size + 1, 64, 300, 4096, 20000};
  return bounds[(selector / 5) % 5];
}

// A read size that takes the whole log in one read.
std::size_t whole_read(std::size_t log_size) { return log_size + 1; }

// The reader's read size: one that takes the log in one read, as the
// program's own does for any short log, or one that puts read boundaries
// inside nearly every line.  Two bytes split every other CR LF; a read of
// one byte, which splits all, cost the fuzzer a seventh of its speed and
// is left to the in-memory examples test.
std::size_t read_size_for(std::uint8_t selector, std::size_t log_size) {
  const std::size_t read_sizes[] = {whole_read(log_size), 2, 7, 81, 4096};
  return read_sizes[(selector / 25) % 5];
}

// The writers' buffers: one that holds most records, and one that nearly
// every record outgrows, so that it goes out in parts.
std::size_t writer_size_for(std::uint8_t selector) {
  constexpr std::size_t kWriterSizes[] = {4096, 64};
  return kWriterSizes[selector % 2];
}

struct Outputs {
  tolvane::ConvertResult result;
  tolvane::MemorySink console;
  tolvane::MemorySink file;
};

void convert(const tolvane::RunOptions& options, tolvane::ByteSource& log,
             const tolvane::BufferSizes& sizes, Outputs& out) {
  tolvane::TextWriter console(out.console, sizes.writer);
  tolvane::TextWriter file(out.file, sizes.writer);
  out.result = tolvane::convert(options, log, console, options.write_file ? &file : nullptr,
                                false, sizes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const tolvane::RunOptions options = options_for(data[0]);
  const std::string_view log(reinterpret_cast<const char*>(data + 1), size - 1);
  tolvane::BufferSizes whole;
  whole.writer = writer_size_for(data[0]);
  whole.read = whole_read(log.size());
  whole.spool = memory_bound_for(data[0], log.size());
  tolvane::BufferSizes chosen = whole;
  chosen.read = read_size_for(data[0], log.size());
  // One side reads the whole log at once, the other by the chosen size:
  // two conversions an input show both that a pipe gives a file's bytes
  // and that no read boundary changes them.
  const bool file_reads_chosen = (data[0] / 125) % 2 == 1;
  using tolvane::fuzz::check;

  Outputs from_file;
  tolvane::MemorySource source(log);
  convert(options, source, file_reads_chosen ? chosen : whole, from_file);

  if (options.format == tolvane::RecordFormat::kJson) {
    check(tolvane::testing::are_json_lines(from_file.console.bytes()),
          "every console line of JSON Lines is valid UTF-8 and JSON");
    check(tolvane::testing::are_json_lines(from_file.file.bytes()),
          "every output line of JSON Lines is valid UTF-8 and JSON");
  }

  Outputs from_pipe;
  tolvane::testing::PipeSource pipe(log, {1 + data[0] % 7u * 97u, 1, 4096});
  tolvane::SpooledSource spool(pipe, tolvane::temporary_folder(), whole.spool);
  convert(options, spool, file_reads_chosen ? whole : chosen, from_pipe);
  if (spool.temporary_file_failed()) return 0;  // no room on this machine: nothing to compare

  check(from_pipe.result == from_file.result, "a pipe converts with the result of a file");
  check(from_pipe.console.bytes() == from_file.console.bytes(),
        "a pipe gives the console output of a file");
  check(from_pipe.file.bytes() == from_file.file.bytes(),
        "a pipe gives the output file of a file");
  return 0;
}

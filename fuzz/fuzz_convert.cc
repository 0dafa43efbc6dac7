// libFuzzer target: the whole converter over an arbitrary capture log.
// The first byte picks the option set, the reader's read size and the way
// the log is read; the rest is the log.  The log is converted from memory
// as from a file and through a pipe that cannot seek, read in odd chunks
// and kept by a spool with a small memory bound: both must give the same
// bytes.  At a read size other than the program's, the bytes must also be
// those of a conversion at the program's own read size.  The log is also
// converted into JSON Lines: each line must be valid UTF-8 and JSON.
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
// line: titles only (the default), -A, -F -S, -V -F, -R -A -F.
tolvane::RunOptions options_for(std::uint8_t selector) {
  static constexpr const char* kCommandLines[][5] = {
      {"tolvane", "capture.log"},
      {"tolvane", "-A", "capture.log"},
      {"tolvane", "-F", "-S", "capture.log"},
      {"tolvane", "-V", "-F", "capture.log"},
      {"tolvane", "-R", "-A", "-F", "capture.log"},
  };
  const char* const* argv = kCommandLines[selector % 5];
  int argc = 0;
  while (argc < 5 && argv[argc] != nullptr) ++argc;
  return tolvane::parse_command_line(argc, argv, nullptr).options;
}

// The spool's memory bound for the pipe: from one byte, which sends
// nearly everything through the temporary file, to the real one.
std::size_t memory_bound_for(std::uint8_t selector) {
  constexpr std::size_t kBounds[] = {
      tolvane::SpooledSource::kDefaultMemoryBound, 1, 100, 4096, 20000};
  return kBounds[(selector / 5) % 5];
}

// The reader's read size: the program's own, or one that puts read
// boundaries inside nearly every line.
std::size_t read_size_for(std::uint8_t selector) {
  constexpr std::size_t kReadSizes[] = {tolvane::LineReader::kDefaultReadSize, 1, 7, 81, 4096};
  return kReadSizes[(selector / 25) % 5];
}

struct Outputs {
  tolvane::ConvertResult result;
  tolvane::MemorySink console;
  tolvane::MemorySink file;
};

void convert(const tolvane::RunOptions& options, tolvane::ByteSource& log, std::size_t read_size,
             Outputs& out) {
  tolvane::TextWriter console(out.console);
  tolvane::TextWriter file(out.file);
  out.result = tolvane::convert(options, log, console, options.write_file ? &file : nullptr,
                                false, read_size);
}

bool same_outputs(const Outputs& a, const Outputs& b) {
  return a.result == b.result && a.console.bytes() == b.console.bytes() &&
         a.file.bytes() == b.file.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const tolvane::RunOptions options = options_for(data[0]);
  const std::size_t read_size = read_size_for(data[0]);
  const std::string_view log(reinterpret_cast<const char*>(data + 1), size - 1);
  using tolvane::fuzz::check;

  Outputs from_file;
  tolvane::MemorySource source(log);
  convert(options, source, read_size, from_file);
  if (read_size != tolvane::LineReader::kDefaultReadSize) {
    Outputs whole_reads;
    tolvane::MemorySource again(log);
    convert(options, again, tolvane::LineReader::kDefaultReadSize, whole_reads);
    check(same_outputs(from_file, whole_reads),
          "a small read size gives the bytes and the result of the program's own");
  }

  // JSON Lines, with bodies to the console and the file, whatever the log.
  {
    static constexpr const char* kJsonLine[] = {"tolvane", "--json", "-A", "-F", "capture.log"};
    const tolvane::RunOptions json = tolvane::parse_command_line(5, kJsonLine, nullptr).options;
    Outputs as_json;
    tolvane::MemorySource again(log);
    convert(json, again, read_size, as_json);
    check(tolvane::testing::are_json_lines(as_json.console.bytes()),
          "every console line of JSON Lines is valid UTF-8 and JSON");
    check(tolvane::testing::are_json_lines(as_json.file.bytes()),
          "every output line of JSON Lines is valid UTF-8 and JSON");
  }

  Outputs from_pipe;
  tolvane::testing::PipeSource pipe(log, {1 + data[0] % 7u * 97u, 1, 4096});
  tolvane::SpooledSource spool(pipe, tolvane::temporary_folder(), memory_bound_for(data[0]));
  convert(options, spool, read_size, from_pipe);
  if (spool.temporary_file_failed()) return 0;  // no room on this machine: nothing to compare

  check(from_pipe.result == from_file.result, "a pipe converts with the result of a file");
  check(from_pipe.console.bytes() == from_file.console.bytes(),
        "a pipe gives the console output of a file");
  check(from_pipe.file.bytes() == from_file.file.bytes(),
        "a pipe gives the output file of a file");
  return 0;
}

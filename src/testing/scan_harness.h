// The converter over a capture held in memory, for tests of the scan, the
// emitter and the whole conversion: a Context whose state a test can set
// and look at, and the console and the output file collected.
#ifndef TOLVANE_TESTING_SCAN_HARNESS_H_
#define TOLVANE_TESTING_SCAN_HARNESS_H_

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"
#include "io/line_reader.h"
#include "io/memory_sink.h"
#include "io/memory_source.h"
#include "io/text_writer.h"
#include "output/output.h"
#include "output/run_options.h"
#include "scan/context.h"
#include "scan/emit_record.h"
#include "scan/scan_loop.h"

namespace tolvane::testing {

// The options that the program's own parser sets from arguments such as
// "-S -F", given in front of a log name.
inline RunOptions options_from(std::string_view flags) {
  std::vector<std::string> words{"tolvane"};
  for (std::size_t at = 0; at < flags.size();) {
    const std::size_t end = std::min(flags.find(' ', at), flags.size());
    if (end > at) words.emplace_back(flags.substr(at, end - at));
    at = end + 1;
  }
  words.emplace_back("capture.log");
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  const CommandLine line =
      parse_command_line(static_cast<int>(argv.size()), argv.data(), nullptr);
  if (line.action != CommandLine::Action::kConvert) {
    throw std::invalid_argument("no conversion: " + std::string(flags));
  }
  return line.options;
}

struct Harness {
  // `writer_size` is each writer's buffer: a record larger than it is
  // written in parts.
  explicit Harness(std::string log_bytes, RunOptions run_options = {},
                   std::size_t writer_size = TextWriter::kDefaultCapacity)
      : log(std::move(log_bytes)),
        options(run_options),
        source(log),
        reader(source),
        console(console_sink, writer_size),
        file(file_sink, writer_size),
        writer_size_(writer_size),
        out(console, &file, options),
        ctx(options, reader, out) {}

  // The scan loop over the log, with ctx's state as the test left it.
  void scan() { run_scan(ctx); }
  // The program's whole conversion of the log into the same destinations,
  // as the run's frame makes it (a Context of its own, the writers flushed
  // at the end), the reader asking for `read_size` bytes at a time.
  ConvertResult convert(std::size_t read_size = LineReader::kDefaultReadSize) {
    const BufferSizes sizes{.writer = writer_size_, .read = read_size};
    return tolvane::convert(options, source, console, options.write_file ? &file : nullptr,
                            false, sizes);
  }
  // Everything written so far, a record not ended yet included: the
  // writers collect their pieces, and the bytes are shown as they stand.
  const std::string& console_bytes() {
    console.flush_all();
    return console_sink.bytes();
  }
  const std::string& file_bytes() {
    file.flush_all();
    return file_sink.bytes();
  }

  std::string log;
  RunOptions options;
  MemorySource source;
  LineReader reader;
  MemorySink console_sink;
  MemorySink file_sink;
  TextWriter console;
  TextWriter file;
  std::size_t writer_size_;
  Output out;
  Context ctx;
};

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_SCAN_HARNESS_H_

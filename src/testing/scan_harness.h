// A Context over a capture held in memory, for tests of the scan and the
// emitter: the console and the output file are collected.
#ifndef TOLVANE_TESTING_SCAN_HARNESS_H_
#define TOLVANE_TESTING_SCAN_HARNESS_H_

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "output/run_options.h"
#include "output/output.h"
#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "io/line_reader.h"
#include "io/text_writer.h"
#include "scan/context.h"
#include "scan/emit_record.h"
#include "scan/scan_loop.h"
#include "testing/capture_fixture.h"
#include "io/memory_source.h"
#include "io/memory_sink.h"

namespace tolvane::testing {

using Lines = std::vector<std::string>;

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A capture of UTF-8 lines, each converted to Shift JIS and ended with CR LF.
inline std::string capture_of(const Lines& lines) {
  std::string log;
  for (const std::string& line : lines) log += sjis(line) + "\r\n";
  return log;
}

// The selection prompt with what the user typed after it.
inline std::string select(std::string_view typed) {
  return "番号またはコマンド　( [RET] 戻る ) = " + std::string(typed);
}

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
  explicit Harness(std::string log_bytes, RunOptions run_options = {})
      : log(std::move(log_bytes)),
        options(run_options),
        source(log),
        reader(source),
        console(console_sink),
        file(file_sink),
        out(console, &file, options),
        ctx(options, reader, out) {}

  void scan() { run_scan(ctx); }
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
  Output out;
  Context ctx;
};

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_SCAN_HARNESS_H_

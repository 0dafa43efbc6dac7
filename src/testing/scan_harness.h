// A Context over a capture held in memory, for tests of the scan and the
// emitter: the console and the output file are collected.
#ifndef TOLVANE_TESTING_SCAN_HARNESS_H_
#define TOLVANE_TESTING_SCAN_HARNESS_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/run_options.h"
#include "output/output.h"
#include "platform/byte_sink.h"
#include "platform/byte_source.h"
#include "platform/line_reader.h"
#include "platform/text_writer.h"
#include "scan/context.h"
#include "scan/emit_record.h"
#include "scan/scan_loop.h"
#include "testing/capture_fixture.h"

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

// The options as the command line would set them from letters such as
// "-S -F": the last one of -S, -T and -A wins.
inline RunOptions options_from(std::string_view flags) {
  RunOptions o;
  for (std::size_t i = 0; i + 1 < flags.size(); ++i) {
    if (flags[i] != '-') continue;
    switch (flags[i + 1]) {
      case 'F': o.write_file = true; break;
      case 'S': o.titles_to_console = false; o.all_to_console = false; break;
      case 'T': o.titles_to_console = true; o.all_to_console = false; break;
      case 'A': o.titles_to_console = true; o.all_to_console = true; break;
      case 'R': o.track_replies = true; break;
      case 'V': o.virtual_format = true; o.track_replies = true; break;
    }
  }
  return o;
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

// What the converter's fuzz targets share: the option sets and buffer
// sizes that an input's first byte picks, a conversion into memory, and
// the checks of the records it wrote.  fuzz_convert converts in memory
// alone; fuzz_convert_pipe reads through a pipe and the spool.
#ifndef TOLVANE_FUZZ_FUZZ_CONVERSION_H_
#define TOLVANE_FUZZ_FUZZ_CONVERSION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/options.h"
#include "cli/run.h"
#include "fuzz/fuzz_check.h"
#include "io/memory_sink.h"
#include "io/memory_source.h"
#include "io/text_writer.h"
#include "os/byte_source.h"
#include "output/run_options.h"
#include "testing/json_body_check.h"
#include "testing/json_lines_check.h"

namespace tolvane::fuzz {

// The option set, as the program's own parser reads it from a command
// line: titles only (the default), -A, -F -S, -V -F, -R -A -F, and JSON
// Lines with bodies to the console and the file.
constexpr int kOptionSets = 6;
inline RunOptions options_for(std::uint8_t selector) {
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
  return parse_command_line(argc, argv, nullptr).options;
}

// The buffers are no larger than the log needs: a conversion of a small
// log then costs little memory and few page faults, while a log shorter
// than the program's sizes goes through the same steps at the log's own
// size.

// A read size that takes the whole log in one read, as the program's own
// does for any short log.
inline std::size_t whole_read(std::size_t log_size) { return log_size + 1; }

// The reader's read size, picked by `choice`: the whole log, or one that
// puts read boundaries inside nearly every line.  Two bytes split every
// other CR LF; a read of one byte, which splits all, is left to the
// in-memory examples test.
inline std::size_t read_size_for(unsigned choice, std::size_t log_size) {
  const std::size_t read_sizes[] = {whole_read(log_size), 2, 7, 81, 4096};
  return read_sizes[choice % 5];
}

// The writers' buffers: one that holds most records, and one that nearly
// every record outgrows, so that it goes out in parts.
inline std::size_t writer_size_for(unsigned choice) {
  constexpr std::size_t kWriterSizes[] = {4096, 64};
  return kWriterSizes[choice % 2];
}

struct Outputs {
  ConvertResult result = kConverted;
  MemorySink console;
  MemorySink file;
};

// An input of a converter's target: the first byte picks, the rest is the
// log.  Not empty.
struct Input {
  Input(const std::uint8_t* data, std::size_t size)
      : selector(data[0]),
        options(options_for(selector)),
        log(reinterpret_cast<const char*>(data + 1), size - 1) {}
  const std::uint8_t selector;
  const RunOptions options;
  const std::string_view log;
};

inline void convert_into(const RunOptions& options, ByteSource& log, const BufferSizes& sizes,
                         Outputs& out) {
  TextWriter console(out.console, sizes.writer);
  TextWriter file(out.file, sizes.writer);
  out.result = convert(options, log, console, options.write_file ? &file : nullptr, false, sizes);
}

// The sizes of a conversion that reads the whole log at once into writers
// of `writer` bytes.
inline BufferSizes whole_log_sizes(const Input& in, std::size_t writer) {
  BufferSizes sizes;
  sizes.writer = writer;
  sizes.read = whole_read(in.log.size());
  return sizes;
}

// The log converted from memory, as from a file.
inline void convert_from_memory(const Input& in, const BufferSizes& sizes, Outputs& out) {
  MemorySource source(in.log);
  convert_into(in.options, source, sizes, out);
}

// The properties of the records of one conversion of `log`, whatever it
// held.
inline void check_records(const RunOptions& options, std::string_view log, const Outputs& out) {
  if (options.format == RecordFormat::kJson) {
    // With -A -F the console holds the file's lines: they are read once.
    check(testing::are_json_lines(out.file.bytes()),
          "every output line of JSON Lines is valid UTF-8 and JSON");
    check(out.console.bytes() == out.file.bytes() || testing::are_json_lines(out.console.bytes()),
          "every console line of JSON Lines is valid UTF-8 and JSON");
    check(testing::bodies_are_lines_of(log, out.file.bytes()),
          "every line of a JSON body is text of the capture's own lines");
  }
}

// Two conversions of one log gave the same result and the same bytes.
inline void check_same(const Outputs& a, const Outputs& b, const char* what) {
  check(a.result == b.result && a.console.bytes() == b.console.bytes() &&
            a.file.bytes() == b.file.bytes(),
        what);
}

}  // namespace tolvane::fuzz

#endif  // TOLVANE_FUZZ_FUZZ_CONVERSION_H_

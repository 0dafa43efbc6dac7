// libFuzzer target: the whole converter over an arbitrary capture log.
// The first byte picks the option set, the rest is the log.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/run.h"
#include "output/run_options.h"
#include "platform/byte_sink.h"
#include "platform/byte_source.h"
#include "platform/text_writer.h"

namespace {

tolvane::RunOptions options_for(std::uint8_t selector) {
  tolvane::RunOptions o;
  switch (selector % 5) {
    case 0:  // titles only, the default
      break;
    case 1:  // -A
      o.all_to_console = true;
      break;
    case 2:  // -F -S
      o.write_file = true;
      o.titles_to_console = false;
      break;
    case 3:  // -V -F
      o.virtual_format = true;
      o.track_replies = true;
      o.write_file = true;
      break;
    case 4:  // -R -A -F
      o.track_replies = true;
      o.all_to_console = true;
      o.write_file = true;
      break;
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  tolvane::RunOptions options = options_for(data[0]);
  std::string_view log(reinterpret_cast<const char*>(data + 1), size - 1);
  tolvane::MemorySource source(log);
  tolvane::MemorySink console_sink;
  tolvane::MemorySink file_sink;
  tolvane::TextWriter console(console_sink);
  tolvane::TextWriter file(file_sink);
  tolvane::convert(options, source, console, options.write_file ? &file : nullptr);
  return 0;
}

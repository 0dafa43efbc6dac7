#include "output/output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "io/memory_sink.h"
#include "io/text_writer.h"
#include "output/run_options.h"

namespace tolvane {
namespace {

// -A -F with standard output appended to the output file itself: both
// writers put their bytes into one file, a line at a time each.
std::string one_file_body_lines(std::string_view lines) {
  RunOptions options;
  options.write_file = true;
  options.all_to_console = true;
  MemorySink one_file;
  TextWriter console(one_file);
  TextWriter file(one_file);
  Output output(console, &file, options);
  output.set_one_file(true);
  output.body_lines(lines);
  output.finish();
  return one_file.bytes();
}

TEST(OutputTest, OneFileGetsEachLineFromTheConsoleThenFromTheFile) {
  struct Case {
    const char* name;
    std::string_view lines;
    std::string_view expected;
  };
  const Case cases[] = {
      {"one line", "a\r\n", "a\r\na\r\n"},
      {"two lines", "a\r\nbc\r\n", "a\r\na\r\nbc\r\nbc\r\n"},
      // A run whose last line lost its line feed (a log rewritten while
      // read) still goes out whole, its rest as one more piece.
      {"no final line feed", "a\r\nbc", "a\r\na\r\nbcbc"},
      {"no line feed at all", "bc\r", "bc\rbc\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(one_file_body_lines(c.lines), c.expected);
  }
}

}  // namespace
}  // namespace tolvane

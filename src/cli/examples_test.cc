// The end-to-end examples (tests/examples, see the header of
// tests/run_examples.sh for their files) run in memory at many read sizes,
// as chunk boundaries are tested in cmark: the reader asks the log for one
// byte at a time, a few, or many, and every size must give the bytes that
// the example expects.  The command line goes through the program's own
// parser; the capture, console and output file are held in memory.
//
// The examples whose run converts the log and succeeds are run here.  The
// others (a missing log or log name, an output file that cannot be opened,
// the usage text) are about the real binary's files and messages, which
// only tests/run_examples.sh runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"
#include "io/line_reader.h"
#include "testing/scan_harness.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Read boundaries inside nearly every line, at the reader's 64-byte blocks,
// at the longest piece one read delivers, and the program's own size.
constexpr std::size_t kReadSizes[] = {
    1, 2, 7, 64, 81, LineReader::kMaxLimit, 4096, LineReader::kDefaultReadSize,
};

// Writers smaller than many a record: such a record goes out in parts,
// which must join up to the same bytes.
constexpr std::size_t kSmallWriter = 1024;

// The names that the runner gives the copied log and the output file.
constexpr char kLogName[] = "capture.log";
constexpr char kOutName[] = "out.txt";

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a file, as the shell's `mapfile -t` gives them: an empty
// line is an empty argument; a last line needs no line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// LOG and OUT, alone or after an option letter (-FOUT), stand for the
// runner's file names.
std::string substitute(const std::string& arg) {
  struct Word {
    const char* word;
    const char* name;
  };
  for (const Word& w : {Word{"LOG", kLogName}, Word{"OUT", kOutName}}) {
    if (arg == w.word) return w.name;
    if (arg.size() == 5 && arg.compare(2, 3, w.word) == 0) return arg.substr(0, 2) + w.name;
  }
  return arg;
}

// The example's command line, read by the program's own parser.
CommandLine parse_args(const std::string& args) {
  std::vector<std::string> words{"tolvane"};
  for (const std::string& arg : lines_of(args)) words.push_back(substitute(arg));
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return parse_command_line(static_cast<int>(argv.size()), argv.data(), kSlashPathIsLog);
}

// One example at one read size.
struct Example {
  std::string name;
  fs::path dir;
  CommandLine line;
  std::size_t read_size = 0;
};

// Exit status 0: no expected.status, or one that reads 0 modulo 256.
bool expects_success(const fs::path& dir) {
  const std::optional<std::string> status = read_file(dir / "expected.status");
  if (!status) return true;
  const int value = std::stoi(*status);
  return (value % 256 + 256) % 256 == 0;
}

// The examples that convert their capture and succeed, in name order,
// each at every read size.
std::vector<Example> in_process_examples() {
  std::vector<Example> examples;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(TOLVANE_EXAMPLES_DIR, error)) {
    const fs::path dir = entry.path();
    const std::optional<std::string> args = read_file(dir / "args");
    if (!args || !fs::exists(dir / kLogName) || !expects_success(dir)) continue;
    Example example{dir.filename().string(), dir, parse_args(*args)};
    if (example.line.action == CommandLine::Action::kConvert &&
        example.line.log_name == kLogName) {
      examples.push_back(std::move(example));
    }
  }
  std::sort(examples.begin(), examples.end(),
            [](const Example& a, const Example& b) { return a.name < b.name; });
  std::vector<Example> runs;
  for (const Example& example : examples) {
    for (const std::size_t read_size : kReadSizes) {
      runs.push_back(example);
      runs.back().read_size = read_size;
    }
  }
  return runs;
}

// The name that ctest shows after the test's: the example's directory and
// the read size, as in examples/InMemory.Converts/corner-all/64-byte-reads.
void PrintTo(const Example& example, std::ostream* os) {
  *os << example.name << "/" << example.read_size << "-byte-reads";
}

// The first byte that differs, with what stands there on either side.
::testing::AssertionResult same_bytes(const char* what, const std::string& expected,
                                      const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t from = at < 20 ? 0 : at - 20;
  return ::testing::AssertionFailure()
         << what << ": first difference at byte " << at << " (" << expected.size()
         << " bytes expected, " << actual.size() << " written)\n  expected "
         << ::testing::PrintToString(expected.substr(from, 60)) << "\n  written  "
         << ::testing::PrintToString(actual.substr(from, 60));
}

class InMemory : public ::testing::TestWithParam<Example> {};

TEST_P(InMemory, Converts) {
  const Example& example = GetParam();
  const std::string log = read_file(example.dir / kLogName).value();
  const std::optional<std::string> expected_stdout = read_file(example.dir / "expected.stdout");
  ASSERT_TRUE(expected_stdout) << "needs expected.stdout";
  const std::optional<std::string> existing = read_file(example.dir / "existing.out");
  const std::optional<std::string> expected_out = read_file(example.dir / "expected.out");
  const RunOptions& options = example.line.options;
  // Without expected.out no output file may be written at all.
  ASSERT_EQ(options.write_file, expected_out.has_value());
  if (const std::optional<std::string> name = read_file(example.dir / "expected.out.name")) {
    const std::vector<std::string> lines = lines_of(*name);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(output_file_name(example.line), lines.front());
  }

  testing::Harness h(log, options, kSmallWriter);
  EXPECT_EQ(h.convert(example.read_size), kConverted);
  EXPECT_TRUE(same_bytes("console", *expected_stdout, h.console_bytes()));
  if (expected_out) {
    // The file is opened for appending: the records follow what it held.
    EXPECT_TRUE(same_bytes("output file", *expected_out,
                           existing.value_or(std::string()) + h.file_bytes()));
  }
}

// The test's index stands in its name; ctest shows PrintTo's text in its
// place.
INSTANTIATE_TEST_SUITE_P(examples, InMemory, ::testing::ValuesIn(in_process_examples()));

}  // namespace
}  // namespace tolvane

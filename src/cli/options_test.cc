// Reading the command line: options after "-" or "/", letter folding, the
// last option winning, -F with and without a name, and the log name.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "os/slash_argument.h"
#include "testing/scratch_dir.h"

namespace tolvane {
namespace {

using Action = CommandLine::Action;

CommandLine parse(const std::vector<std::string>& args,
                  SlashPathTest slash_path_is_log = nullptr) {
  std::vector<std::string> owned = {"tolvane"};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (const std::string& a : owned) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(owned.size()), argv.data(), slash_path_is_log);
}

// The five flags as a string, F T A R V, each 1 or 0: a mismatch shows at once.
std::string flags(const RunOptions& o) {
  std::string s;
  for (bool b : {o.write_file, o.titles_to_console, o.all_to_console, o.track_replies,
                 o.format == RecordFormat::kVirtual}) {
    s += b ? '1' : '0';
  }
  return s;
}

std::string shown(const std::optional<std::string>& name) {
  return name ? "\"" + *name + "\"" : "none";
}

TEST(OptionsTest, NoArgumentsIsUsage) {
  const char* argv[] = {"tolvane", nullptr};
  EXPECT_EQ(parse_command_line(1, argv, nullptr).action, Action::kUsage);
}

TEST(OptionsTest, Arguments) {
  const std::optional<std::string> none;
  struct Row {
    std::vector<std::string> args;
    Action action;
    const char* flags;  // write_file, titles, all, replies, virtual
    std::optional<std::string> log;
    std::optional<std::string> output;
  };
  const Row rows[] = {
      {{"day1.log"}, Action::kConvert, "01000", "day1.log", none},
      {{"-A"}, Action::kConvert, "01100", none, none},
      // Letters are folded; the last option that touches a flag wins.
      {{"day1.log", "-a"}, Action::kConvert, "01100", "day1.log", none},
      {{"day1.log", "-A", "-S"}, Action::kConvert, "00000", "day1.log", none},
      {{"day1.log", "-S", "-A"}, Action::kConvert, "01100", "day1.log", none},
      {{"day1.log", "-A", "-t"}, Action::kConvert, "01000", "day1.log", none},
      {{"day1.log", "-S", "-T"}, Action::kConvert, "01000", "day1.log", none},
      {{"-r", "day1.log"}, Action::kConvert, "01010", "day1.log", none},
      {{"day1.log", "-V"}, Action::kConvert, "01011", "day1.log", none},
      {{"day1.log", "-V", "-S"}, Action::kConvert, "00011", "day1.log", none},
      {{"day1.log", "-Vfoo"}, Action::kConvert, "01011", "day1.log", none},
      {{"day1.log", "-Axyz"}, Action::kConvert, "01100", "day1.log", none},
      // Nothing turns write_file, track_replies or virtual_format off.
      {{"day1.log", "-F", "-V", "-S", "-T", "-R"}, Action::kConvert, "11011", "day1.log", none},
      // -F: the rest of the argument, case kept, or none.
      {{"day1.log", "-Fout.txt"}, Action::kConvert, "11000", "day1.log", "out.txt"},
      {{"-fOut.Txt", "day1.log"}, Action::kConvert, "11000", "day1.log", "Out.Txt"},
      {{"day1.log", "-Fa.txt", "-F"}, Action::kConvert, "11000", "day1.log", none},
      {{"day1.log", "-F", "-Fb.txt"}, Action::kConvert, "11000", "day1.log", "b.txt"},
      {{"day1.log", "-Fa.txt", "-Fb.txt"}, Action::kConvert, "11000", "day1.log", "b.txt"},
      {{"day1.log", "-F", "out.txt"}, Action::kConvert, "11000", "out.txt", none},
      {{"day1.log", "-F-A"}, Action::kConvert, "11000", "day1.log", "-A"},
      // Ignored: a lone "-" or "/", other letters, bytes that are no letters.
      {{"day1.log", "-", "/", "-X", "-Z9", "-\xe1", "-1"}, Action::kConvert, "01000", "day1.log", none},
      // The DOS rule: every argument that begins with "/" is an option.
      {{"day1.log", "/A"}, Action::kConvert, "01100", "day1.log", none},
      {{"day1.log", "/fout"}, Action::kConvert, "11000", "day1.log", "out"},
      {{"/tmp/day1.log"}, Action::kConvert, "01000", none, none},
      {{"/a/day1.log"}, Action::kConvert, "01100", none, none},
      // Several names: the last one is the log.
      {{"a.log", "b.log", "-S", "c.log"}, Action::kConvert, "00000", "c.log", none},
      {{""}, Action::kConvert, "01000", "", none},
      // -? stops the reading at once, wherever it stands.
      {{"missing.log", "-?"}, Action::kUsage, "01000", "missing.log", none},
      {{"-?", "-A", "day1.log"}, Action::kUsage, "01000", none, none},
      {{"day1.log", "/?"}, Action::kUsage, "01000", "day1.log", none},
      {{"day1.log", "-?xyz"}, Action::kUsage, "01000", "day1.log", none},
      // -h asks for the short help, and stops the reading as -? does.
      {{"-h"}, Action::kHelp, "01000", none, none},
      {{"day1.log", "-A", "/H", "-S"}, Action::kHelp, "01100", "day1.log", none},
      {{"missing.log", "-help"}, Action::kHelp, "01000", "missing.log", none},
      {{"-?", "-h"}, Action::kUsage, "01000", none, none},
      {{"-h", "-?"}, Action::kHelp, "01000", none, none},
      // --help and --version act where they stand, as -? does.
      {{"--help"}, Action::kLongHelp, "01000", none, none},
      {{"day1.log", "--help", "-h"}, Action::kLongHelp, "01000", "day1.log", none},
      {{"day1.log", "--version", "-?"}, Action::kVersion, "01000", "day1.log", none},
      {{"-?", "--help"}, Action::kUsage, "01000", none, none},
      {{"--version", "--help"}, Action::kVersion, "01000", none, none},
      // Only the exact arguments; anything else after "--" is letter "-".
      {{"day1.log", "--helpme", "--HELP", "--version2"}, Action::kConvert, "01000", "day1.log", none},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& a : row.args) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    const CommandLine line = parse(row.args);
    EXPECT_EQ(line.action, row.action);
    EXPECT_EQ(flags(line.options), row.flags);
    EXPECT_EQ(shown(line.log_name), shown(row.log));
    EXPECT_EQ(shown(line.output_name), shown(row.output));
  }
}

// The words the reading passes over, named for the summary.
TEST(OptionsTest, PassedOverWords) {
  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> unknown;
    std::string replaced;  // "name>by" for each, "!" after one that followed a bare -F
  };
  const Row rows[] = {
      {{"day1.log", "-A", "-F", "-Fout.txt", "/S"}, {}, ""},
      {{"day1.log", "-X", "-", "/", "-z9", "--verbose", "--", "--F"},
       {"-X", "-", "/", "-z9", "--verbose", "--", "--F"}, ""},
      {{"a.log", "b.log", "-S", "c.log"}, {}, "a.log>b.log b.log>c.log "},
      {{"day1.log", "-F", "out.txt"}, {}, "day1.log>out.txt! "},
      {{"day1.log", "/f", "out.txt"}, {}, "day1.log>out.txt! "},
      // Only a bare -F right before the word gives the hint.
      {{"day1.log", "-Fa", "out.txt"}, {}, "day1.log>out.txt "},
      {{"day1.log", "-F", "-A", "out.txt"}, {}, "day1.log>out.txt "},
      {{"-F", "day1.log"}, {}, ""},
      // The reading ends at -?, -h, --help and --version.
      {{"-X", "-?", "-Y", "b.log"}, {"-X"}, ""},
      {{"a.log", "b.log", "--help", "c.log", "-Y"}, {}, "a.log>b.log "},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& a : row.args) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    const CommandLine line = parse(row.args);
    EXPECT_EQ(line.unknown_options, row.unknown);
    std::string replaced;
    for (const CommandLine::ReplacedLog& r : line.replaced_logs) {
      replaced += r.name + ">" + r.replaced_by + (r.after_bare_f ? "! " : " ");
    }
    EXPECT_EQ(replaced, row.replaced);
  }
}

// Options written as paths from the root are kept for the note that names
// them: a known letter, and a "/" after the first component.
TEST(OptionsTest, OptionsThatLookLikePaths) {
  const CommandLine line =
      parse({"/absent/day1.log", "/S/x", "/F/tmp/out.txt", "/Sx", "//A", "/X/y", "-A/b", "a/b"});
  EXPECT_EQ(line.slash_options,
            (std::vector<std::string>{"/absent/day1.log", "/S/x", "/F/tmp/out.txt"}));
  EXPECT_EQ(line.unknown_options, (std::vector<std::string>{"//A", "/X/y"}));
  EXPECT_EQ(line.log_name, "a/b");
}

// --json is a word of its own: it turns reply tracking on, as -V does,
// and the derived output name ends in ".jsonl" whatever -V says; any
// other spelling is an unknown option, passed over.
TEST(OptionsTest, JsonLines) {
  struct Row {
    std::vector<std::string> args;
    bool json;
    const char* flags;  // write_file, titles, all, replies, virtual
    std::string output_file;
  };
  const Row rows[] = {
      {{"day1.log", "--json", "-F"}, true, "11010", "day1.jsonl"},
      {{"--json", "-V", "-S", "-F", "logs/monday.capture"}, true, "10010", "logs/monday.jsonl"},
      {{"-V", "--json", "-F", "logs/monday.capture"}, true, "11010", "logs/monday.jsonl"},
      {{"day1.log", "--json", "-Fa.txt"}, true, "11010", "a.txt"},
      {{"day1.log", "--JSON", "-json", "--json=1", "-F"}, false, "11000", "day1.j&p"},
  };
  for (const Row& row : rows) {
    const CommandLine line = parse(row.args);
    SCOPED_TRACE(row.output_file);
    EXPECT_EQ(line.action, Action::kConvert);
    EXPECT_EQ(line.options.format == RecordFormat::kJson, row.json);
    EXPECT_EQ(flags(line.options), row.flags);
    EXPECT_EQ(output_file_name(line), row.output_file);
  }
}

// The log's name as given goes with the options, for the records that name it.
TEST(OptionsTest, OptionsCarryTheLogName) {
  EXPECT_EQ(parse({"a.log", "-S", "b.log"}).options.log_name, "b.log");
  EXPECT_EQ(parse({"-S"}).options.log_name, "");
}

// On POSIX an argument that begins with "/" is the log name when it names
// an existing file that is not a directory, or when its first component
// names an existing directory; other such arguments are options.
class OptionsPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "on Windows an absolute path begins with a drive letter, and every "
                    "argument that begins with \"/\" is an option";
#endif
    dir_ = std::filesystem::absolute(testing::make_scratch_dir("tolvane_options_")).string();
    log_ = dir_ + "/day1.log";
    std::ofstream(log_) << "log\r\n";
    ASSERT_EQ(dir_[0], '/');
    first_component_ = dir_.substr(0, dir_.find('/', 1));
    ASSERT_GT(first_component_.size(), 1u);
    ASSERT_FALSE(std::filesystem::exists("/absent"));
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  std::string log_;
  std::string first_component_;  // such as "/tmp"
};

TEST_F(OptionsPosixTest, PathFromTheRootIsTheLog) {
  const std::optional<std::string> none;
  struct Row {
    std::vector<std::string> args;
    Action action;
    const char* flags;
    std::optional<std::string> log;
    std::optional<std::string> output;
  };
  const Row rows[] = {
      {{log_}, Action::kConvert, "01000", log_, none},
      {{log_, "/A"}, Action::kConvert, "01100", log_, none},
      {{"/S", log_, "/Fout"}, Action::kConvert, "10000", log_, "out"},
      {{log_, "/"}, Action::kConvert, "01000", log_, none},
      {{log_, "/?"}, Action::kUsage, "01000", log_, none},
      {{log_, "/h"}, Action::kHelp, "01000", log_, none},
      // Under an existing directory: a name that is missing (a typo), or
      // the directory itself, is a log name, which then fails to open.
      {{log_, dir_ + "/missing.log"}, Action::kConvert, "01000", dir_ + "/missing.log", none},
      {{dir_}, Action::kConvert, "01000", dir_, none},
      {{dir_ + "/", "-A"}, Action::kConvert, "01100", dir_ + "/", none},
      {{log_, first_component_ + "/typo.log"}, Action::kConvert, "01000",
       first_component_ + "/typo.log", none},
      {{first_component_}, Action::kConvert, "01000", first_component_, none},
      // A first component that names nothing leaves an option, whose letter
      // is the byte after the "/" ("/absent/..." is -A), and so does "/".
      {{"/absent/day1.log", log_}, Action::kConvert, "01100", log_, none},
      {{log_, "/", "//"}, Action::kConvert, "01000", log_, none},
      {{log_, "/Fout.txt", "/S"}, Action::kConvert, "10000", log_, "out.txt"},
      {{log_, "/absent"}, Action::kConvert, "01100", log_, none},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& a : row.args) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    const CommandLine line = parse(row.args, slash_argument_is_path);
    EXPECT_EQ(line.action, row.action);
    EXPECT_EQ(flags(line.options), row.flags);
    EXPECT_EQ(shown(line.log_name), shown(row.log));
    EXPECT_EQ(shown(line.output_name), shown(row.output));
  }
  // Under the DOS rule the same existing path is an option.
  EXPECT_FALSE(parse({log_}, nullptr).log_name.has_value());
}

}  // namespace
}  // namespace tolvane

// Reading the command line.
#ifndef TOLVANE_CLI_OPTIONS_H_
#define TOLVANE_CLI_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "output/run_options.h"
#include "os/slash_argument.h"

namespace tolvane {

struct CommandLine {
  enum class Action {
    kConvert,      // open the files and run the scan
    kUsage,        // no argument, or -?: the usage text, then failure
    kHelp,         // -h: the usage text, then success
    kLongHelp,     // --help: the help for people, then success
    kVersion,      // --version
  };
  Action action = Action::kConvert;
  RunOptions options;
  std::optional<std::string> log_name;
  std::optional<std::string> output_name;  // after -F; derived when absent

  // What the reading passed over without a word, for the summary that a
  // person at a terminal gets (summary.h).
  // Options of no meaning, as they were written: "-X", "--verbose".
  std::vector<std::string> unknown_options;
  // A log name that a later word replaced.
  struct ReplacedLog {
    std::string name;
    std::string replaced_by;
    bool after_bare_f = false;  // the later word came right after a bare -F
  };
  std::vector<ReplacedLog> replaced_logs;
  // Options written as paths from the root ("/absent/day1.log", read as
  // /A): a known option letter, and a "/" after the first component.
  std::vector<std::string> slash_options;
};

// Tells whether an argument that begins with "/" names the capture log;
// null when every such argument is an option.
using SlashPathTest = bool (*)(const char* argument);

// The rule of the system the program is built for (slash_argument_names_log).
inline constexpr SlashPathTest kSlashPathIsLog = slash_argument_names_log;

CommandLine parse_command_line(int argc, const char* const* argv,
                               SlashPathTest slash_path_is_log);

// The name of the output file of a conversion with -F: the one given
// after the last -F, or the one derived from the log's name.
std::string output_file_name(const CommandLine& line);

}  // namespace tolvane

#endif  // TOLVANE_CLI_OPTIONS_H_

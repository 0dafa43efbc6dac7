/*
 * Reads the argument words from left to right in one pass into a CommandLine, then names the
 * output file from that result. Each word is tried as a long option, then as a letter option, and
 * otherwise becomes the log name. Later words overwrite what earlier ones set, and words that had
 * no effect are kept in lists for the summary. A request for help, usage or the version returns at
 * once, with the settings read so far.
 */
#include "cli/options.h"

#include <cstring>

#include "io/path.h"
#include "text/ascii.h"

namespace tolvane {
namespace {

// Applies one option.  Returns false for "-?" and "-h", which end the
// reading.
bool apply_option(CommandLine& line, const char* argument) {
  RunOptions& o = line.options;
  // Only the first letter counts, so "-Axyz" is -A and "-help" is -h. For a lone "-" this reads
  // the terminating zero, which falls to the default case.
  switch (ascii_upper(argument[1])) {
    case '?':
      line.action = CommandLine::Action::kUsage;
      return false;
    case 'H':  // the letter users try first; asks for the short help
      line.action = CommandLine::Action::kHelp;
      return false;
    case 'F':
      o.write_file = true;
      if (argument[2] != '\0') {
        line.output_name = std::string(argument + 2);
      } else {
        // Drops the name from an earlier -F: after "-Fa.txt -F" the name is derived again.
        line.output_name.reset();
      }
      break;
    case 'S':
      o.titles_to_console = false;
      o.all_to_console = false;
      break;
    case 'T':
      o.titles_to_console = true;
      o.all_to_console = false;
      break;
    case 'A':
      o.titles_to_console = true;
      o.all_to_console = true;
      break;
    case 'R':
      o.track_replies = true;
      break;
    case 'V':
      // JSON wins in either order: here -V leaves it alone, and a later --json overwrites
      // kVirtual.
      if (o.format != RecordFormat::kJson) o.format = RecordFormat::kVirtual;
      o.track_replies = true;
      break;
    default:  // other letters, and a lone "-" or "/", are ignored
      line.unknown_options.emplace_back(argument);
      break;
  }
  return true;
}

// An option that begins with "/" and has a "/" after its first component
// may have been meant for a path.
bool looks_like_path(const char* argument) {
  if (argument[0] != '/') return false;
  const char* slash = std::strchr(argument + 1, '/');
  // "/S/x" has its second slash at offset 2 and passes; "//A" has it at 1, an empty component, and
  // fails.
  return slash != nullptr && slash - argument >= 2;
}

bool is_option(const char* argument, SlashPathTest slash_path_is_log) {
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  return slash_path_is_log == nullptr || !slash_path_is_log(argument);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv,
                               SlashPathTest slash_path_is_log) {
  CommandLine line;
  if (argc <= 1) {
    line.action = CommandLine::Action::kUsage;
    return line;
  }
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // A word after "--" is a long option's name.
    if (argument[0] == '-' && argument[1] == '-' && argument[2] != '\0') {
      if (std::strcmp(argument, "--help") == 0) {
        line.action = CommandLine::Action::kLongHelp;
        return line;
      }
      if (std::strcmp(argument, "--version") == 0) {
        line.action = CommandLine::Action::kVersion;
        return line;
      }
      if (std::strcmp(argument, "--json") == 0) {
        line.options.format = RecordFormat::kJson;
        line.options.track_replies = true;
        continue;
      }
      line.unknown_options.emplace_back(argument);
    } else if (is_option(argument, slash_path_is_log)) {
      // If the count grows, the letter was unknown: "/X/y" is then listed there only, while "/S/x"
      // also goes to slash_options.
      const std::size_t unknown = line.unknown_options.size();
      if (!apply_option(line, argument)) return line;
      if (line.unknown_options.size() == unknown && looks_like_path(argument)) {
        line.slash_options.emplace_back(argument);
      }
    } else {
      if (line.log_name) {
        // The order of the tests matters: is_option ensures a first character before [1] is read,
        // and 'F' there ensures that [2] exists.
        const bool after_bare_f = i > 1 && is_option(argv[i - 1], slash_path_is_log) &&
                                  ascii_upper(argv[i - 1][1]) == 'F' && argv[i - 1][2] == '\0';
        // Must come before the assignment below, which overwrites the old name.
        line.replaced_logs.push_back({*line.log_name, argument, after_bare_f});
      }
      line.log_name = std::string(argument);
      line.options.log_name = *line.log_name;
    }
  }
  return line;
}

std::string output_file_name(const CommandLine& line) {
  if (line.output_name) return *line.output_name;
  const RecordFormat format = line.options.format;
  return derive_output_name(line.log_name.value_or(std::string()),
                            format == RecordFormat::kVirtual, format == RecordFormat::kJson);
}

}  // namespace tolvane

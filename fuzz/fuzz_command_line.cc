// libFuzzer target: the command line, through the parser the program
// uses, and the output name derived from it.  The input is the arguments,
// each ended by a NUL byte (the last one may lack it); its first byte
// picks how arguments that begin with "/" are told from options (on
// POSIX an existing absolute path is the log).  Nothing is opened.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "fuzz/fuzz_check.h"
#include "io/path.h"
#include "os/files.h"

namespace {

using tolvane::fuzz::check;

bool no_path_exists(const char*) { return false; }
bool every_path_exists(const char*) { return true; }
bool odd_lengths_exist(const char* argument) {
  return std::char_traits<char>::length(argument) % 2 == 1;
}

tolvane::SlashPathTest slash_test_for(std::uint8_t selector) {
  switch (selector % 4) {
    case 0: return nullptr;  // the DOS and Windows rule: "/" always starts an option
    case 1: return no_path_exists;
    case 2: return every_path_exists;
    default: return odd_lengths_exist;
  }
}

// The arguments after the first byte, cut at NUL bytes; the program's own
// name comes first, as in argv.
std::vector<std::string> arguments_of(std::string_view bytes) {
  std::vector<std::string> args = {"tolvane"};
  while (!bytes.empty() && args.size() < 200) {
    const std::size_t end = bytes.find('\0');
    args.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return args;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_one_of(const std::string& name, const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == name) return true;
  }
  return false;
}

// An output name given with -F is what follows the option's two bytes.
bool follows_an_option(const std::string& name, const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && (a[0] == '-' || a[0] == '/') && (a[1] == 'F' || a[1] == 'f') &&
        a.compare(2, std::string::npos, name) == 0) {
      return true;
    }
  }
  return false;
}

// The derived name keeps the log's drive and directory, cuts its base
// name to 8 bytes and puts the format's extension in place of its own.
void check_derived_name(const std::string& log_name, bool virtual_format) {
  const std::string derived = tolvane::derive_output_name(log_name, virtual_format);
  const tolvane::PathParts log = tolvane::split_path(log_name);
  const tolvane::PathParts out = tolvane::split_path(derived);
  const std::string_view extension = virtual_format ? ".vf" : ".j&p";
  check(ends_with(derived, extension), "the derived name ends in the format's extension");
  check(out.drive == log.drive && out.directory == log.directory,
        "the derived name keeps the log's drive and directory");
  check(out.base == log.base.substr(0, tolvane::whole_character_cut(log.base, 8)),
        "the derived base name is the log's, cut to 8 bytes or to its last whole character");
  check(derived == tolvane::derive_output_name(derived, virtual_format),
        "deriving a derived name again gives it back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const tolvane::SlashPathTest slash_test = slash_test_for(data[0]);
  const std::vector<std::string> args =
      arguments_of(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  const tolvane::CommandLine line =
      tolvane::parse_command_line(static_cast<int>(args.size()), argv.data(), slash_test);
  const tolvane::RunOptions& o = line.options;
  check(!o.all_to_console || o.titles_to_console, "-A writes the titles as well");
  check(o.format == tolvane::RecordFormat::kPcVan || o.track_replies, "-V and --json track replies");
  check(!line.output_name || o.write_file, "an output name comes with -F");
  if (line.log_name) check(is_one_of(*line.log_name, args), "the log name is an argument");
  if (line.output_name) {
    check(follows_an_option(*line.output_name, args), "the output name follows an -F");
  }
  if (args.size() == 1) {
    check(line.action == tolvane::CommandLine::Action::kUsage,
          "no argument at all shows the usage text");
  }

  const tolvane::CommandLine again =
      tolvane::parse_command_line(static_cast<int>(args.size()), argv.data(), slash_test);
  check(again.action == line.action && again.log_name == line.log_name &&
            again.output_name == line.output_name,
        "the same command line reads the same twice");

  if (line.action == tolvane::CommandLine::Action::kConvert && o.write_file &&
      !line.output_name && line.log_name) {
    check_derived_name(*line.log_name, o.format == tolvane::RecordFormat::kVirtual);
  }
  return 0;
}

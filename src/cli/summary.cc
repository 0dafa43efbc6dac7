#include "cli/summary.h"

#include <cstdint>
#include <string_view>

#include "cli/messages.h"
#include "os/files.h"
#include "text/ascii.h"

namespace tolvane {

lit::ConsoleText passed_over_note(const CommandLine& line) {
  lit::ConsoleText note;
  for (const std::string& option : line.unknown_options) {
    note += lit::with_names(lit::kUnknownOptionNote, {option});
  }
  for (const CommandLine::ReplacedLog& replaced : line.replaced_logs) {
    note += lit::with_names(lit::kReplacedLogNote, {replaced.name, replaced.replaced_by});
    if (replaced.after_bare_f) {
      note += lit::with_names(lit::kBareOutputOptionHint, {replaced.replaced_by});
    }
  }
  for (const std::string& option : line.slash_options) {
    const std::string folder = option.substr(0, option.find('/', 1));
    // Where the folder is there (on Windows, where "/" always begins an
    // option), the option was what was meant.
    if (names_directory(folder.c_str())) continue;
    // The option by its name: its letter in upper case ("/absent" is /A).
    const std::string name = {'/', ascii_upper(option[1])};
    note += lit::with_names(lit::kSlashOptionNote, {option, name, folder});
  }
  return note;
}

lit::ConsoleText summary_note(const RecordTally& tally, const std::string* output_name) {
  std::string list;
  for (std::size_t i = 0; i < kRecordKindCount; ++i) {
    const std::uint64_t count = tally.records[i];
    if (count == 0) continue;
    if (!list.empty()) list += lit::kKindSeparator;
    list.append(kRecordKinds[i].summary_word)
        .append(" ")
        .append(std::to_string(count))
        .append(lit::kCountUnit);
  }
  if (list.empty()) return lit::kNothingFoundSummary;
  if (output_name == nullptr) return lit::ConsoleText(lit::with_values(lit::kConvertedSummary, {list}));
  // The list is CP932 text; the file's name keeps its bytes.
  return lit::with_names(lit::with_values(lit::kWrittenSummary, {list}), {*output_name});
}

}  // namespace tolvane

#include "cli/summary.h"

#include <cstdint>
#include <string_view>

#include "cli/messages.h"

namespace tolvane {

std::string passed_over_note(const CommandLine& line) {
  std::string note;
  for (const std::string& option : line.unknown_options) {
    note += lit::with_values(lit::kUnknownOptionNote, {option});
  }
  for (const CommandLine::ReplacedLog& replaced : line.replaced_logs) {
    note += lit::with_values(lit::kReplacedLogNote, {replaced.name, replaced.replaced_by});
    if (replaced.after_bare_f) {
      note += lit::with_values(lit::kBareOutputOptionHint, {replaced.replaced_by});
    }
  }
  return note;
}

std::string summary_note(const RecordTally& tally, const std::string* output_name) {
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
  if (list.empty()) return std::string(lit::kNothingFoundSummary);
  if (output_name == nullptr) return lit::with_values(lit::kConvertedSummary, {list});
  return lit::with_values(lit::kWrittenSummary, {list, *output_name});
}

}  // namespace tolvane

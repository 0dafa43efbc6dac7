// The run's options, set from the command line and read-only afterwards.
#ifndef TOLVANE_OUTPUT_RUN_OPTIONS_H_
#define TOLVANE_OUTPUT_RUN_OPTIONS_H_

#include <string>

namespace tolvane {

// The format of the records, chosen once from the command line: the
// PC-VAN log format, the virtual format (-V) or JSON Lines (--json,
// whatever -V says).
enum class RecordFormat { kPcVan, kVirtual, kJson };

struct RunOptions {
  bool write_file = false;         // -F: records also go to the output file
  bool titles_to_console = true;   // record headers go to the console
  bool all_to_console = false;     // -A: record bodies go to the console too
  bool track_replies = false;      // -R, -V: look for reply references
  RecordFormat format = RecordFormat::kPcVan;
  std::string log_name;            // the capture log's name as given
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_RUN_OPTIONS_H_

// The run's options, set from the command line and read-only afterwards.
#ifndef TOLVANE_OUTPUT_RUN_OPTIONS_H_
#define TOLVANE_OUTPUT_RUN_OPTIONS_H_

#include <string>

namespace tolvane {

struct RunOptions {
  bool write_file = false;         // -F: records also go to the output file
  bool titles_to_console = true;   // record headers go to the console
  bool all_to_console = false;     // -A: record bodies go to the console too
  bool track_replies = false;      // -R, -V: look for reply references
  bool virtual_format = false;     // -V: the "@@@" layout
  bool json = false;               // --json: JSON Lines, whatever -V says
  std::string log_name;            // the capture log's name as given
};

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_RUN_OPTIONS_H_

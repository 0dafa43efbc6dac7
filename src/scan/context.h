// The single instances of a run, handed to every step of the scan.
#ifndef TOLVANE_SCAN_CONTEXT_H_
#define TOLVANE_SCAN_CONTEXT_H_

#include <array>
#include <cstdint>

#include "output/emitter.h"
#include "output/message_record.h"
#include "output/output.h"
#include "output/record_kind.h"
#include "output/run_options.h"
#include "io/line_reader.h"
#include "io/log_lines.h"
#include "scan/scan_state.h"
#include "scan/title_table.h"

namespace tolvane {

// How many records of each kind the scan wrote, for a person's summary.
struct RecordTally {
  std::array<std::uint64_t, kRecordKindCount> records{};

  void add(RecordKind kind) { ++records[static_cast<std::size_t>(kind)]; }
  std::uint64_t of(RecordKind kind) const { return records[static_cast<std::size_t>(kind)]; }
};

struct Context {
  Context(const RunOptions& run_options, LineReader& reader, Output& output)
      : options(run_options), log(reader), out(output), json(run_options.log_name) {}

  const RunOptions& options;
  LineReader& log;
  Output& out;
  ScanState state;
  MessageRecord record;
  // The state of the JSON line being written, with --json.
  JsonLines json;
  TitleTable titles;
  RecordTally tally;
  // The shared line buffer: the scan loop, the login block, the corner
  // menu and the captures of messages and usage statements read into it.
  // A usage statement's sender and extra text point into it, cut in place.
  char line[kLongReadSize] = {};
  // The whole first line of the last usage statement, which its title
  // points into.
  char statement_line[kScanReadSize] = {};
};

}  // namespace tolvane

#endif  // TOLVANE_SCAN_CONTEXT_H_

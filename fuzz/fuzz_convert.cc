// libFuzzer target: the whole converter over an arbitrary capture log, in
// memory alone.  The first byte picks the option set (fuzz_conversion.h),
// the reader's read size and the writers' buffer size; the rest is the
// log.  The log is converted twice from memory, as from a file: once read
// whole into writers that hold most records, once by the read size and
// writer size picked.  Both must give the same bytes, so that no read
// boundary and no record written in parts changes any; the records must
// also hold what check_records asks of them.  Reading through a pipe and
// the spool is fuzz_convert_pipe's.
#include <cstddef>
#include <cstdint>

#include "cli/run.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::fuzz;
  if (size == 0) return 0;
  const Input in(data, size);

  const tolvane::BufferSizes whole = whole_log_sizes(in, writer_size_for(0));
  Outputs at_once;
  convert_from_memory(in, whole, at_once);
  check(at_once.result == tolvane::kConverted, "a log in memory converts to its end");
  check_records(in.options, in.log, at_once);

  tolvane::BufferSizes chosen = whole;
  chosen.read = read_size_for(in.selector / kOptionSets, in.log.size());
  chosen.writer = writer_size_for(in.selector / (kOptionSets * 5));
  Outputs in_pieces;
  convert_from_memory(in, chosen, in_pieces);
  check_same(in_pieces, at_once,
             "read in pieces into small writers, a log gives the bytes it gives read at once");
  return 0;
}

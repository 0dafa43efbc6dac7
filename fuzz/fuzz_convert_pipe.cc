// libFuzzer target: the converter over an arbitrary capture log read
// through a pipe that cannot seek, in odd chunks, and kept by a spool
// whose small memory bound sends most of it through the temporary file.
// The first byte picks the option set (fuzz_conversion.h), the spool's
// memory bound, the chunks and the reader's read size; the rest is the
// log.  The records must be those of the same log converted from memory,
// read whole.
#include <cstddef>
#include <cstdint>

#include "cli/run.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_conversion.h"
#include "io/spooled_source.h"
#include "os/temp_file.h"
#include "testing/pipe_source.h"

namespace {

// The spool's memory bound: from 64 bytes, which sends nearly everything
// through the temporary file (a bound of one byte, a system call per
// byte, did no more), to one that keeps the whole log, as the program's
// own does for any short log.
std::size_t memory_bound_for(unsigned choice, std::size_t log_size) {
  const std::size_t bounds[] = {log_size + 1, 64, 300, 4096, 20000};
  return bounds[choice % 5];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::fuzz;
  if (size == 0) return 0;
  const Input in(data, size);

  const tolvane::BufferSizes whole =
      whole_log_sizes(in, writer_size_for(in.selector / (kOptionSets * 25)));
  Outputs from_memory;
  convert_from_memory(in, whole, from_memory);

  tolvane::BufferSizes chosen = whole;
  chosen.spool = memory_bound_for(in.selector / kOptionSets, in.log.size());
  chosen.read = read_size_for(in.selector / (kOptionSets * 5), in.log.size());
  Outputs from_pipe;
  tolvane::testing::PipeSource pipe(in.log, {1 + in.selector % 7u * 97u, 1, 4096});
  tolvane::SpooledSource spool(pipe, tolvane::temporary_folder(), chosen.spool);
  convert_into(in.options, spool, chosen, from_pipe);
  if (spool.temporary_file_failed()) return 0;  // no room on this machine: nothing to compare
  check_same(from_pipe, from_memory, "a pipe gives the records of a file");
  return 0;
}

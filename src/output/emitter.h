// Writing a record: its header in the chosen layout and, when bodies are
// wanted, its lines copied again from the capture log.
#ifndef TOLVANE_OUTPUT_EMITTER_H_
#define TOLVANE_OUTPUT_EMITTER_H_

#include <cstddef>

#include "scan/context.h"

namespace tolvane {

// Room for the longest header: every text in it comes from an 81-byte line
// or an 80-byte corner name.
inline constexpr std::size_t kHeaderBufferSize = 512;

// Builds the header of ctx.record for ctx.state.section_mode into `buffer`.
void format_header(const Context& ctx, char* buffer, std::size_t size);

// Takes one off ctx.record.line_count, writes the header to the console
// (titles) and the output file (-F), then copies the body: it re-reads
// line_count lines from body_position and leaves the read position after
// the last one.  Without -A and -F, or when no line is to be re-read, the
// read position stays where it was.
void emit_record(Context& ctx);

}  // namespace tolvane

#endif  // TOLVANE_OUTPUT_EMITTER_H_

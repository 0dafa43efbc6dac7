// The scan's record, written in the layout of the section it was shown in.
#ifndef TOLVANE_SCAN_EMIT_RECORD_H_
#define TOLVANE_SCAN_EMIT_RECORD_H_

#include "output/emitter.h"
#include "scan/context.h"

namespace tolvane {

// The virtual format with -V; otherwise the layout of the record's kind:
// mail has the mail layout, every other kind the board layout.
Layout layout_for(const Context& ctx);

// The JSON line's state with --json, else null.
JsonLines* json_lines(Context& ctx);

// Writes ctx.record through the emitter: in the layout above, with the
// usage statement's body rules for its kind.  Afterwards the read
// position stands after the last line copied, when a body was copied: the
// scan loop reads the lines after it again.  With --json the record is one
// JSON line, and the read position may be anywhere: the capture seeks to
// the line after the terminator, so that a record's lines are read once
// whatever the destinations.
void emit_record(Context& ctx);

// emit_record for a record whose terminator has just been read.  JSON
// Lines reads a record's text once: the scan goes on after the
// terminator, as it does when the other formats copy no body.
void emit_record_after_terminator(Context& ctx);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_EMIT_RECORD_H_

// The scan's record, written in the layout of the section it was shown in.
#ifndef TOLVANE_SCAN_EMIT_RECORD_H_
#define TOLVANE_SCAN_EMIT_RECORD_H_

#include "output/emitter.h"
#include "scan/context.h"

namespace tolvane {

// The virtual format with -V; otherwise mail has the mail layout and every
// other section the board layout.
Layout layout_for(const Context& ctx);

// The JSON line's state with --json, else null.
JsonLines* json_lines(Context& ctx);

// Writes ctx.record through the emitter: in the layout above (as JSON
// Lines with --json), with the
// usage statement's body rules in its section.  Afterwards the read
// position stands after the last line copied, when a body was copied: the
// scan loop reads the lines after it again.
void emit_record(Context& ctx);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_EMIT_RECORD_H_

// A displayed message: mail, a corner message or a file-library entry,
// taken from its saved header line and counted to the line that ends it.
#ifndef TOLVANE_SCAN_MESSAGE_CAPTURE_H_
#define TOLVANE_SCAN_MESSAGE_CAPTURE_H_

#include <string_view>

#include "scan/context.h"
#include "scan/screen.h"

namespace tolvane {

// Called when the scan loop has just completed a displayed message's
// header with `line`, the empty line after it.  The record is written
// when the message was displayed in full; after a copied body the read
// position stands before the message's last line (see emit_record).
ScreenResult capture_message(Context& ctx, std::string_view& line);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_MESSAGE_CAPTURE_H_

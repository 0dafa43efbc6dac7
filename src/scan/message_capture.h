// A displayed message: mail, a corner message or a file-library entry,
// taken from its saved header line and counted to the line that ends it.
#ifndef TOLVANE_SCAN_MESSAGE_CAPTURE_H_
#define TOLVANE_SCAN_MESSAGE_CAPTURE_H_

#include "scan/context.h"

namespace tolvane {

// Called when the scan loop has just completed a displayed message's
// header.  Returns false when it met the end of the log.
bool capture_message(Context& ctx);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_MESSAGE_CAPTURE_H_

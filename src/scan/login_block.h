// A login: the user's ID from the login screen, the login time and the
// announcements shown after it.
#ifndef TOLVANE_SCAN_LOGIN_BLOCK_H_
#define TOLVANE_SCAN_LOGIN_BLOCK_H_

#include "scan/context.h"

namespace tolvane {

// Called with the login mark just read.  Returns false when it met the end
// of the log.
bool run_login_block(Context& ctx);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_LOGIN_BLOCK_H_

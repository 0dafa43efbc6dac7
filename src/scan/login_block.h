// A login: the user's ID from the login screen, the login time and the
// announcements shown after it.
#ifndef TOLVANE_SCAN_LOGIN_BLOCK_H_
#define TOLVANE_SCAN_LOGIN_BLOCK_H_

#include <string_view>

#include "scan/context.h"
#include "scan/screen.h"

namespace tolvane {

// Called with the login mark just read as `line`.
ScreenResult run_login_block(Context& ctx, std::string_view& line);

}  // namespace tolvane

#endif  // TOLVANE_SCAN_LOGIN_BLOCK_H_

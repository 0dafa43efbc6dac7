// The one contract between the scan loop and the readers of the screens it
// hands over to (the login block, the usage statement, the corner menu,
// the message capture).
#ifndef TOLVANE_SCAN_SCREEN_H_
#define TOLVANE_SCAN_SCREEN_H_

namespace tolvane {

// What a screen's reader tells the scan loop when it gives control back.
// Every reader is `ScreenResult read(Context& ctx, std::string_view& line)`:
// it gets the line that opened its screen, reads on by itself, and
// returns one of these.
enum class ScreenResult {
  kHandled,   // the screen is done; the loop reads on from the read position
  kEndOfLog,  // the log ended inside the screen; the scan ends
  kGoOn,      // the loop goes on testing `line`, the line the reader stopped on
};

}  // namespace tolvane

#endif  // TOLVANE_SCAN_SCREEN_H_

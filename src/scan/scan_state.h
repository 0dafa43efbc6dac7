// The state that the scan carries from one line of the log to the next.
#ifndef TOLVANE_SCAN_SCAN_STATE_H_
#define TOLVANE_SCAN_SCAN_STATE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "output/message_record.h"
#include "os/byte_source.h"

namespace tolvane {

// Reads of the scan loop, the login block and the corner menu take 81 bytes
// of text and a NUL; the counting and copying of message lines take
// kLongReadSize (output/message_record.h).
inline constexpr std::size_t kScanReadSize = 82;

// Which part of the service the user is in.
enum class SectionMode : std::uint16_t { None, Mail, Corner, Login, Osl, Usage };

// Where the scan stands in a message list or display.
enum class ListState : std::uint16_t { Outside, Listing, HeaderSeen };

struct ScanState {
  SectionMode section_mode = SectionMode::None;
  ListState list_state = ListState::Outside;
  std::int16_t selected_corner = 0;  // typed at the selection prompt
  std::uint16_t highest_title = 0;   // 0: the title table is not valid
  bool header_ok = false;
  // The copy of the last line that passed the message-header test, which
  // the message capture reads its fields from and cuts in place.  A login
  // or a usage statement shown before the header is completed leaves its
  // last line here instead, and the capture reads that line's fields.
  char header_line[kScanReadSize] = {};
  Position line_mark = 0;  // where the line just read by the loop begins

  // Copies `text` (at most 81 bytes) into header_line, NUL-terminated.
  void keep_header_line(std::string_view text) {
    std::memcpy(header_line, text.data(), text.size());
    header_line[text.size()] = '\0';
  }
};

}  // namespace tolvane

#endif  // TOLVANE_SCAN_SCAN_STATE_H_

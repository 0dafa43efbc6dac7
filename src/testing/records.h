// Records by hand: fields set for the tests of the layouts, and the
// header that the board layout gives the usual sample.
#ifndef TOLVANE_TESTING_RECORDS_H_
#define TOLVANE_TESTING_RECORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "output/message_record.h"
#include "testing/capture_fixture.h"

namespace tolvane::testing {

// The date and time that a record shows, as the capture reads them.
inline void set_date(MessageRecord& r, int year, int month, int day, int hour, int minute,
                     int second) {
  r.stamp.year = static_cast<std::int16_t>(year);
  r.stamp.month = static_cast<std::int16_t>(month);
  r.stamp.day = static_cast<std::int16_t>(day);
  r.stamp.hour = static_cast<std::int16_t>(hour);
  r.stamp.minute = static_cast<std::int16_t>(minute);
  r.stamp.second = static_cast<std::int16_t>(second);
}

// The board layout's header of message `number` from ABCD0001 of
// 94-05-14 21:07, with the line count shown, as it goes out.
inline std::string board_header(std::string_view number, std::string_view corner,
                                std::string_view count, std::string_view title) {
  std::string text = "#";
  text.append(number).append("/").append(number).append("　").append(corner);
  text.append("\n★タイトル (ABCD0001)  94/ 5/14  21: 7  (").append(count).append(")\n");
  text.append(title).append("\n★内容\n");
  return crlf(sjis(text));
}

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_RECORDS_H_

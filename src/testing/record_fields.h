// Fields of a record set by hand, for tests of the layouts.
#ifndef TOLVANE_TESTING_RECORD_FIELDS_H_
#define TOLVANE_TESTING_RECORD_FIELDS_H_

#include <cstdint>

#include "output/message_record.h"

namespace tolvane::testing {

// The date and time that a record shows, as the capture reads them.
inline void set_date(MessageRecord& r, int year, int month, int day, int hour, int minute,
                     int second) {
  r.year = static_cast<std::int16_t>(year);
  r.month = static_cast<std::int16_t>(month);
  r.day = static_cast<std::int16_t>(day);
  r.hour = static_cast<std::int16_t>(hour);
  r.minute = static_cast<std::int16_t>(minute);
  r.second = static_cast<std::int16_t>(second);
}

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_RECORD_FIELDS_H_

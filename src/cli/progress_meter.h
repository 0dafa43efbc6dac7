// The progress of a long run on one line of standard error, redrawn in
// place a few times a second: bytes of the log read, the share of the log
// and the time left when its size is known, and the rate.  Shown only to a person at a
// terminal whose screen the console leaves free (see run.cc), and only
// once the run has lasted a second; cleared at the end.
#ifndef TOLVANE_CLI_PROGRESS_METER_H_
#define TOLVANE_CLI_PROGRESS_METER_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "io/counting_source.h"
#include "os/byte_sink.h"

namespace tolvane {

// The meter's line for `bytes` read of a log of `size` bytes (-1: not
// known) after `seconds`, without the carriage return in front of it:
// "  52.4 MiB  26%  48.1 MiB/s  0:03 left".  The time left is the rest of
// the log at the rate so far.
std::string progress_line(Position bytes, Position size, double seconds);

class ProgressMeter final : public ReadProgress {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFirstShown = std::chrono::seconds(1);
  static constexpr Clock::duration kRedrawn = std::chrono::milliseconds(250);

  // Time starts now; `now` is the clock (tests pass their own).
  ProgressMeter(ByteSink& terminal, Position size,
                std::function<Clock::time_point()> now = &Clock::now);

  // Redraws the line when it is due.  Told only every so many bytes
  // (CountingSource), so the clock is read rarely.
  void advanced(Position furthest) override;

  // Clears the line, if one was drawn: the terminal is left as it was.
  void finish();

 private:
  ByteSink& terminal_;
  Position size_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_;
  Clock::time_point drawn_at_{};
  std::size_t drawn_width_ = 0;  // 0: nothing on the line
};

}  // namespace tolvane

#endif  // TOLVANE_CLI_PROGRESS_METER_H_

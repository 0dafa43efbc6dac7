#include "cli/progress_meter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "testing/recording_sink.h"

namespace tolvane {
namespace {

constexpr Position kMiB = Position{1} << 20;

TEST(ProgressMeterTest, Line) {
  struct Case {
    Position bytes;
    Position size;
    double seconds;
    const char* line;
  };
  const Case cases[] = {
      // 147.5 MiB left at 26.25 MiB/s: 5.6 s.
      {52 * kMiB + kMiB / 2, 200 * kMiB, 2.0, "  52.5 MiB  26%  26.2 MiB/s  0:06 left"},
      // 990 MiB left at 1/6 MiB/s: 5940 s.
      {10 * kMiB, 1000 * kMiB, 60.0, "  10.0 MiB  1%  0.2 MiB/s  1:39:00 left"},
      // 90 MiB left at 1 MiB/s: 90 s.
      {10 * kMiB, 100 * kMiB, 10.0, "  10.0 MiB  10%  1.0 MiB/s  1:30 left"},
      // Nothing read yet gives no rate to go by.
      {0, 200 * kMiB, 1.0, "  0.0 MiB  0%  0.0 MiB/s"},
      {200 * kMiB, 200 * kMiB, 4.0, "  200.0 MiB  100%  50.0 MiB/s"},
      // A log that grew while it was read stays at 100 %.
      {300 * kMiB, 200 * kMiB, 3.0, "  300.0 MiB  100%  100.0 MiB/s"},
      // A pipe's size is not known.
      {3 * kMiB, -1, 1.5, "  3.0 MiB  2.0 MiB/s"},
      {3 * kMiB, 0, 1.5, "  3.0 MiB  2.0 MiB/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(progress_line(c.bytes, c.size, c.seconds), c.line);
  }
}

TEST(ProgressMeterTest, ShownAfterASecondRedrawnAtMostFourTimesASecondCleared) {
  using std::chrono::milliseconds;
  ProgressMeter::Clock::time_point now{};
  testing::RecordingSink terminal;
  ProgressMeter meter(terminal, 100 * kMiB, [&now] { return now; });

  now += milliseconds(900);
  meter.advanced(10 * kMiB);
  EXPECT_TRUE(terminal.writes.empty());
  now += milliseconds(100);  // 1 s
  meter.advanced(20 * kMiB);
  now += milliseconds(200);  // too soon after the last
  meter.advanced(25 * kMiB);
  now += milliseconds(800);  // 2 s
  meter.advanced(100 * kMiB);
  ASSERT_EQ(terminal.writes.size(), 2u);
  EXPECT_EQ(terminal.writes[0], "\r  20.0 MiB  20%  20.0 MiB/s  0:04 left");
  // Nine spaces over the end of the first line, 38 bytes long.
  EXPECT_EQ(terminal.writes[1], "\r  100.0 MiB  100%  50.0 MiB/s" + std::string(9, ' '));
  meter.finish();
  EXPECT_EQ(terminal.writes.back(), "\r" + std::string(38, ' ') + "\r");
  meter.finish();
  EXPECT_EQ(terminal.writes.size(), 3u);
}

TEST(ProgressMeterTest, ShorterLineCoversTheLongerOneAndShortRunShowsNothing) {
  ProgressMeter::Clock::time_point now{};
  testing::RecordingSink terminal;
  {
    ProgressMeter meter(terminal, -1, [&now] { return now; });
    now += std::chrono::seconds(1);
    meter.advanced(10 * kMiB);  // "  10.0 MiB  10.0 MiB/s", 22 bytes
    now += std::chrono::seconds(9);
    meter.advanced(10 * kMiB);  // "  10.0 MiB  1.0 MiB/s", 21 bytes and a space
    ASSERT_EQ(terminal.writes.size(), 2u);
    EXPECT_EQ(terminal.writes[1], "\r  10.0 MiB  1.0 MiB/s ");
  }
  testing::RecordingSink quiet;
  ProgressMeter meter(quiet, -1, [&now] { return now; });
  // No time has passed since this meter started, so no line is drawn and finish has nothing to
  // clear.
  meter.advanced(kMiB);
  meter.finish();
  EXPECT_TRUE(quiet.writes.empty());
}

}  // namespace
}  // namespace tolvane

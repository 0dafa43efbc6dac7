#include "cli/progress_meter.h"

#include <cstdio>
#include <utility>

namespace tolvane {
namespace {

// The time left at the rate so far, "1:05" or "1:02:05", written at
// `text`; nothing while nothing was read, or once the log is read.
void put_time_left(char* text, std::size_t room, Position bytes, Position size, double seconds) {
  if (bytes <= 0 || bytes >= size || seconds <= 0) return;
  const double left = static_cast<double>(size - bytes) * seconds / static_cast<double>(bytes);
  const long long whole = static_cast<long long>(left + 0.5);
  const long long hours = whole / 3600;
  const int minutes = static_cast<int>(whole / 60 % 60);
  const int rest = static_cast<int>(whole % 60);
  if (hours > 0) {
    std::snprintf(text, room, "  %lld:%02d:%02d left", hours, minutes, rest);
  } else {
    std::snprintf(text, room, "  %d:%02d left", minutes, rest);
  }
}

}  // namespace

std::string progress_line(Position bytes, Position size, double seconds) {
  constexpr double kMiB = 1024.0 * 1024.0;
  const double mib = static_cast<double>(bytes) / kMiB;
  char text[96];
  int length = std::snprintf(text, sizeof text, "  %.1f MiB", mib);
  if (size > 0) {
    const Position share = bytes >= size ? 100 : bytes * 100 / size;
    length += std::snprintf(text + length, sizeof text - length, "  %d%%", static_cast<int>(share));
  }
  if (seconds > 0) {
    length += std::snprintf(text + length, sizeof text - length, "  %.1f MiB/s", mib / seconds);
  }
  if (size > 0) put_time_left(text + length, sizeof text - length, bytes, size, seconds);
  return text;
}

// start_ calls the member now_, since the parameter has been moved from by then.
ProgressMeter::ProgressMeter(ByteSink& terminal, Position size,
                             std::function<Clock::time_point()> now)
    : terminal_(terminal), size_(size), now_(std::move(now)), start_(now_()) {}

void ProgressMeter::advanced(Position furthest) {
  const Clock::time_point now = now_();
  if (now - start_ < kFirstShown) return;
  // The width test lets the first line through, when drawn_at_ holds no draw time yet.
  if (drawn_width_ != 0 && now - drawn_at_ < kRedrawn) return;
  const std::string line = progress_line(
      furthest, size_, std::chrono::duration<double>(now - start_).count());
  // Spaces over what is left of a longer line before.
  std::string shown(1, '\r');
  shown += line;
  if (line.size() < drawn_width_) shown.append(drawn_width_ - line.size(), ' ');
  terminal_.write(shown.data(), shown.size());
  drawn_at_ = now;
  // Leaves out the carriage return but counts the padding.
  drawn_width_ = shown.size() - 1;
}

void ProgressMeter::finish() {
  if (drawn_width_ == 0) return;
  std::string blank(drawn_width_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  terminal_.write(blank.data(), blank.size());
  drawn_width_ = 0;
}

}  // namespace tolvane

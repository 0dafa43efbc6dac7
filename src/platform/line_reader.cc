#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {

constexpr char kEndOfFile = 0x1A;  // DOS text mode ends the file here

// Shortens `size` so that [p, p + size) stops before the first `byte`.
std::size_t stop_before(const char* p, std::size_t size, char byte) {
  const void* found = std::memchr(p, byte, size);
  return found == nullptr ? size : static_cast<const char*>(found) - p;
}

// The length of the leading run of bytes that text mode delivers as they
// are and that cannot end the line.  memchr keeps the common case (a run of
// text up to a CR LF) fast; lines are short, so the repeated scans are cheap.
std::size_t ordinary_run(const char* p, std::size_t size) {
  size = stop_before(p, size, '\n');
  size = stop_before(p, size, '\r');
  return stop_before(p, size, kEndOfFile);
}

}  // namespace

// One byte beyond the read size holds a CR carried over from the previous
// fill, so that even a buffer of one byte can see what follows the CR.
LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source),
      capacity_(std::max<std::size_t>(buffer_size, 1)) {
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_ + 1);
}

std::size_t LineReader::read_line(char* dst, std::size_t limit) {
  if (limit == 0) return 0;
  const std::size_t room = limit - 1;
  std::size_t count = 0;
  bool line_ended = false;
  while (count < room && !line_ended && has_bytes()) {
    const char* next = buffer_.get() + begin_;
    const std::size_t window = std::min(end_ - begin_, room - count);
    const std::size_t run = ordinary_run(next, window);
    std::memcpy(dst + count, next, run);
    count += run;
    begin_ += run;
    if (run == window) continue;  // piece full, or buffer used up

    const char special = buffer_[begin_];
    if (special == kEndOfFile) {
      stopped_ = true;
    } else if (special == '\n') {
      dst[count++] = '\n';
      ++begin_;
      line_ended = true;
    } else if (can_look_past_cr()) {
      dst[count] = take_cr();
      line_ended = dst[count++] == '\n';
    }
  }
  dst[count] = '\0';
  return count;
}

Position LineReader::tell() const {
  return buffer_start_ + static_cast<Position>(begin_);
}

bool LineReader::seek(Position position) {
  if (io_error_) return false;
  // Any seek may move before the 0x1A, so reading resumes and meets the
  // 0x1A again if it comes to it.
  stopped_ = false;
  if (position >= buffer_start_ &&
      static_cast<std::size_t>(position - buffer_start_) <= end_) {
    begin_ = static_cast<std::size_t>(position - buffer_start_);
    return true;
  }
  if (!source_.seek(position)) {
    io_error_ = true;
    return false;
  }
  buffer_start_ = position;
  begin_ = end_ = 0;
  source_at_end_ = false;
  return true;
}

// True when a byte is ready at begin_ for delivery.
bool LineReader::has_bytes() {
  if (stopped_ || io_error_) return false;
  if (begin_ < end_) return true;
  return !source_at_end_ && refill();
}

// A CR is at begin_.  True once the byte after it is buffered or known not
// to exist; false on an I/O error, which leaves the CR undelivered.
bool LineReader::can_look_past_cr() {
  if (begin_ + 1 < end_ || source_at_end_) return true;
  refill();
  return !io_error_;
}

// Consumes the CR at begin_ and returns what text mode makes of it: a LF
// when a LF follows (consuming that too), else the CR as a data byte.
char LineReader::take_cr() {
  if (begin_ + 1 < end_ && buffer_[begin_ + 1] == '\n') {
    begin_ += 2;
    return '\n';
  }
  ++begin_;
  return '\r';
}

// Reads the next block from the source.  The unconsumed tail (at most the
// CR awaiting its next byte) moves to the front and stays in the buffer.
bool LineReader::refill() {
  const std::size_t kept = end_ - begin_;
  std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
  buffer_start_ += static_cast<Position>(begin_);
  begin_ = 0;
  end_ = kept;
  const std::ptrdiff_t got = source_.read(buffer_.get() + kept, capacity_);
  if (got < 0) {
    io_error_ = true;
    return false;
  }
  if (got == 0) {
    source_at_end_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

}  // namespace tolvane

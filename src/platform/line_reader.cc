#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {

constexpr char kEndOfFile = 0x1A;  // DOS text mode ends the file here

}  // namespace

// One byte beyond the read size holds a CR carried over from the previous
// fill, so that even a buffer of one byte can see what follows the CR.
LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source), capacity_(std::max<std::size_t>(buffer_size, 1)) {
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_ + 1);
}

std::size_t LineReader::read_line(char* dst, std::size_t limit) {
  if (limit == 0) return 0;
  const std::size_t room = limit - 1;
  std::size_t count = 0;
  bool line_ended = false;
  while (count < room && !line_ended && has_bytes()) {
    count += copy_run(dst + count, room - count, line_ended);
  }
  dst[count] = '\0';
  return count;
}

Position LineReader::tell() const {
  return buffer_start_ + static_cast<Position>(begin_);
}

bool LineReader::seek(Position position) {
  if (io_error_) return false;
  // Within the buffer, up to its first 0x1A, no system call is needed.
  // Beyond a 0x1A the buffer is refilled from there, so that eof_mark_
  // always lies at or after the read position.
  if (position >= buffer_start_ &&
      static_cast<std::size_t>(position - buffer_start_) <= eof_mark_) {
    begin_ = static_cast<std::size_t>(position - buffer_start_);
    return true;
  }
  if (!source_.seek(position)) {
    io_error_ = true;
    return false;
  }
  buffer_start_ = position;
  begin_ = end_ = eof_mark_ = 0;
  source_at_end_ = false;
  return true;
}

// True when copy_run can deliver at least one byte: the buffer holds bytes
// before the 0x1A, and a CR among them is not left waiting for the byte
// that decides whether it starts a CR LF.
bool LineReader::has_bytes() {
  for (;;) {
    if (io_error_ || at_eof_mark()) return false;
    const std::size_t ready = end_ - begin_;
    if (ready > 1 || source_at_end_) return ready > 0;
    if (ready == 1 && buffer_[begin_] != '\r') return true;
    if (!refill()) return !io_error_ && begin_ < end_;
  }
}

// Copies the next stretch of the piece to dst: at most `room` bytes as text
// mode delivers them, ending after a line feed, before the 0x1A or at the
// end of the buffer.  Returns the bytes stored; sets line_ended after a LF.
//
// A lone CR is a data byte and so needs no search of its own: only a CR
// directly before a LF changes what is delivered.
std::size_t LineReader::copy_run(char* dst, std::size_t room,
                                 bool& line_ended) {
  const char* raw = buffer_.get() + begin_;
  // One byte beyond `room`, since a CR LF takes two bytes to deliver one.
  const std::size_t window = std::min(eof_mark_ - begin_, room + 1);
  if (const void* lf = std::memchr(raw, '\n', window)) {
    const std::size_t at = static_cast<const char*>(lf) - raw;
    const bool crlf = at > 0 && raw[at - 1] == '\r';
    const std::size_t stored = crlf ? at : at + 1;
    if (stored <= room) {
      std::memcpy(dst, raw, stored - 1);
      dst[stored - 1] = '\n';
      begin_ += at + 1;
      line_ended = true;
      return stored;
    }
    // The LF is the byte after a full piece: it comes with the next read.
  }
  std::size_t take = std::min(window, room);
  // A CR as the last byte of the buffer may be the first half of a CR LF;
  // it waits for the refill.
  if (take == end_ - begin_ && !source_at_end_ && raw[take - 1] == '\r') {
    --take;
  }
  std::memcpy(dst, raw, take);
  begin_ += take;
  return take;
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
  if (got > 0) {
    end_ += static_cast<std::size_t>(got);
  } else if (got == 0) {
    source_at_end_ = true;
  } else {
    io_error_ = true;
  }
  find_eof_mark();
  return got > 0;
}

// One search per fill finds the 0x1A, so that lines need not look for it.
void LineReader::find_eof_mark() {
  const void* mark = std::memchr(buffer_.get(), kEndOfFile, end_);
  eof_mark_ = mark ? static_cast<const char*>(mark) - buffer_.get() : end_;
}

}  // namespace tolvane

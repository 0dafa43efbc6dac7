#include "io/line_reader.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {

constexpr char kEndOfFile = 0x1A;  // DOS text mode ends the file here

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t read_size)
    : LineReader(source, read_size, read_size / 8) {}

// The buffer holds the kept history, the unread tail of at most one piece
// and one read.  Behind it, two blocks' worth of spare bytes let the search
// for line feeds read whole blocks, the current one and the one after it,
// and take the NUL of a view that ends at the last buffered byte; they are
// zeroed, so that every byte read is defined.
LineReader::LineReader(ByteSource& source, std::size_t read_size,
                       std::size_t history)
    : source_(source),
      read_size_(std::max<std::size_t>(read_size, 1)),
      history_(history),
      capacity_(history_ + kMaxLimit + read_size_),
      buffer_(std::make_unique<char[]>(capacity_ + 2 * kBlock + 2)) {}

// A piece ends at the first LF (a CR LF counts as its LF), after limit - 1
// bytes, before the 0x1A or at the end of the source.  The search looks at
// one byte more than fits, since a CR LF takes two bytes to deliver one;
// when the buffer holds fewer bytes than that and no LF, it is refilled
// first, so that a piece never spans two fills.
std::string_view LineReader::read_view_slowly(std::size_t limit) {
  // This piece may end elsewhere than after the next LF, or a refill may
  // move the bytes: the line-feed mask starts again at the next read.
  lf_valid_ = false;
  limit = std::min(limit, kMaxLimit);
  if (limit <= 1) return {};
  const std::size_t room = limit - 1;
  // The bytes from begin_ on that were searched and hold no LF: after a
  // refill only the new ones are searched, so a source that gives a byte
  // at a time costs a search of a byte each.
  std::size_t searched = 0;
  for (;;) {
    if (io_error_ || at_eof_mark()) return {};
    const char* raw = buffer_.get() + begin_;
    const std::size_t available = eof_mark_ - begin_;
    const std::size_t reach = std::min(available, room + 1);
    if (const void* lf = std::memchr(raw + searched, '\n', reach - searched)) {
      const std::size_t at = static_cast<const char*>(lf) - raw;
      if (at > 0 && raw[at - 1] == '\r') {
        return deliver(at, at + 1);
      }
      if (at < room) {
        return deliver(at + 1, at + 1);
      }
      // The LF is the byte after a full piece: it comes with the next read.
    }
    searched = reach;
    const bool more_can_come = eof_mark_ == end_ && !source_at_end_;
    if (reach <= room && more_can_come) {
      if (!refill() && io_error_) {
        // What was buffered before the failure is delivered, as a stream
        // read does, except a CR that still waited for its next byte.
        std::size_t length = end_ - begin_;
        if (length > 0 && buffer_[end_ - 1] == '\r') --length;
        if (length == 0) return {};
        return deliver(length, length);
      }
      continue;
    }
    const std::size_t length = std::min(available, room);
    if (length == 0) return {};
    return deliver(length, length);
  }
}

// The next `length` bytes as a view; `consumed` is one more for a CR LF.
std::string_view LineReader::deliver(std::size_t length, std::size_t consumed) {
  end_view_at(begin_ + length, /*crlf=*/consumed > length);
  const std::string_view piece(buffer_.get() + begin_, length);
  begin_ += consumed;
  return piece;
}

bool LineReader::seek(Position position) {
  restore();
  lf_valid_ = false;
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
  last_nul_ = kNoNul;
  source_at_end_ = false;
  return true;
}

// Reads the next block from the source.  The unread tail moves to the
// front, and with it up to history_ bytes already delivered, so that a
// message's lines can be read again without going back to the source.
// Refills happen only while the buffer holds no 0x1A, so the new bytes
// are the only ones to search for it.
bool LineReader::refill() {
  const std::size_t keep_from = begin_ - std::min(begin_, history_);
  std::memmove(buffer_.get(), buffer_.get() + keep_from, end_ - keep_from);
  buffer_start_ += static_cast<Position>(keep_from);
  begin_ -= keep_from;
  end_ -= keep_from;
  last_nul_ = (last_nul_ != kNoNul && last_nul_ >= keep_from) ? last_nul_ - keep_from
                                                              : kNoNul;
  const std::size_t request = std::min(read_size_, capacity_ - end_);
  source_.release_before(released_);
  const std::ptrdiff_t got = source_.read(buffer_.get() + end_, request);
  if (got > 0) {
    const std::size_t fresh = end_;
    end_ += static_cast<std::size_t>(got);
    find_marks(fresh);
  } else if (got == 0) {
    source_at_end_ = true;
    eof_mark_ = end_;
  } else {
    io_error_ = true;
    eof_mark_ = end_;
  }
  return got > 0;
}

// Finds, among the bytes from `from` to end_, the first 0x1A (eof_mark_,
// or end_ when there is none) and the last NUL in front of it.  Nothing
// behind the 0x1A is ever delivered, so its NULs do not matter.
void LineReader::find_marks(std::size_t from) {
  char* const data = buffer_.get();
  // A NUL behind the buffered bytes, in the spare ones, ends the search.
  data[end_] = '\0';
  for (;;) {
    const char* const stop = first_nul_or(data + from, data + end_, kEndOfFile);
    const auto at = static_cast<std::size_t>(stop - data);
    if (at >= end_ || *stop == kEndOfFile) {
      eof_mark_ = std::min(at, end_);
      return;
    }
    last_nul_ = at;
    from = at + 1;
  }
}

}  // namespace tolvane

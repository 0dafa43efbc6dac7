#include "io/text_writer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace tolvane {

TextWriter::TextWriter(ByteSink& sink, std::size_t capacity)
    : sink_(sink), capacity_(std::max<std::size_t>(capacity, 2)), most_capacity_(capacity_),
      buffer_(new char[capacity_]) {}

bool TextWriter::write(std::string_view piece) {
  const std::size_t nul = piece.find('\0');
  const char* in = piece.data();
  const char* const end = in + (nul == std::string_view::npos ? piece.size() : nul);
  while (in < end) {
    if (capacity_ - used_ < TextMode::kMostPerByte) {
      // One byte at a time while the buffer fills up.
      char bytes[TextMode::kMostPerByte];
      if (!append(bytes, static_cast<std::size_t>(TextMode::copy(bytes, in, 1) - bytes))) {
        return false;
      }
      ++in;
      continue;
    }
    // As many bytes as surely fit are put in at once.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - in),
                                                (capacity_ - used_) / TextMode::kMostPerByte);
    char* const out = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(TextMode::copy(out, in, n) - out);
    in += n;
  }
  return true;
}

bool TextWriter::end_record() {
  committed_ = used_;
  if (in_parts_) {
    // The record's last part ends the hold, so other runs wait no longer
    // than the record takes.
    const bool ok = write_whole(used_);
    in_parts_ = false;
    if (ok) {
      sink_.release();
    } else {
      sink_.cancel();
    }
    return ok;
  }
  return write_each_record_ ? flush() : true;
}

bool TextWriter::flush() {
  if (committed_ == 0) return true;
  return write_whole(committed_);
}

bool TextWriter::flush_all() {
  if (!flush()) return false;
  return used_ == 0 || write_part();
}

void TextWriter::drop_unfinished() {
  used_ = committed_;
  if (in_parts_) {
    in_parts_ = false;
    sink_.cancel();
  }
}

void TextWriter::discard() {
  drop_unfinished();
  used_ = committed_ = 0;
}

bool TextWriter::append(const char* data, std::size_t size) {
  while (size > 0) {
    if (used_ == capacity_ && !make_room()) return false;
    const std::size_t n = std::min(size, capacity_ - used_);
    std::memcpy(buffer_.get() + used_, data, n);
    used_ += n;
    data += n;
    size -= n;
  }
  return true;
}

// The buffer is full: out go the whole records in front of it or, when the
// record being collected fills it alone, the buffer grows if it may, and
// otherwise that record's first part goes out.
bool TextWriter::make_room() {
  if (committed_ > 0) return write_whole(committed_);
  if (capacity_ < most_capacity_) {
    grow();
    return true;
  }
  return write_part();
}

void TextWriter::grow() {
  std::unique_ptr<char[]> larger(new char[most_capacity_]);
  std::memcpy(larger.get(), buffer_.get(), used_);
  buffer_ = std::move(larger);
  capacity_ = most_capacity_;
}

// Writes the first `size` bytes, whole records or the last part of one,
// and keeps the rest at the front of the buffer.  After a failure nothing
// of it is kept: the run ends, and the same bytes must not go out twice.
bool TextWriter::write_whole(std::size_t size) {
  const bool ok = sink_.write(buffer_.get(), size);
  if (!ok) {
    used_ = committed_ = 0;
    return false;
  }
  std::memmove(buffer_.get(), buffer_.get() + size, used_ - size);
  used_ -= size;
  committed_ -= std::min(committed_, size);
  return true;
}

// Writes all that is collected of the record not ended yet, under the
// sink's hold from its first part on.
bool TextWriter::write_part() {
  assert(committed_ == 0);
  if (!in_parts_) {
    if (!sink_.hold()) {
      used_ = 0;
      return false;
    }
    in_parts_ = true;
  }
  if (!sink_.write(buffer_.get(), used_)) {
    used_ = 0;
    in_parts_ = false;
    sink_.cancel();
    return false;
  }
  used_ = 0;
  return true;
}

}  // namespace tolvane

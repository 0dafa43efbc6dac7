#include "io/text_writer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace tolvane {

namespace {

// The piece up to its first NUL: output pieces are C strings.
std::string_view up_to_nul(std::string_view piece) {
  const std::size_t nul = piece.find('\0');
  return nul == std::string_view::npos ? piece : piece.substr(0, nul);
}

constexpr char kCrLf[] = {'\r', '\n'};

}  // namespace

TextWriter::TextWriter(ByteSink& sink, std::size_t capacity)
    : sink_(sink), capacity_(std::max<std::size_t>(capacity, 2)),
      buffer_(new char[capacity_]) {}

bool TextWriter::write(std::string_view piece) {
  std::string_view text = up_to_nul(piece);
  for (;;) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (lf == nullptr) return append(text.data(), text.size());
    const auto before = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    if (!append(text.data(), before) || !append(kCrLf, 2)) return false;
    text.remove_prefix(before + 1);
  }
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
// record being collected fills it alone, that record's first part.
bool TextWriter::make_room() {
  return committed_ > 0 ? write_whole(committed_) : write_part();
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

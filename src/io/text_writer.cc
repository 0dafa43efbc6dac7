#include "io/text_writer.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace tolvane {

TextWriter::TextWriter(ByteSink& sink, std::size_t capacity)
    : sink_(sink), capacity_(std::max<std::size_t>(capacity, 2)),
      buffer_(new char[capacity_]) {}

namespace {

// Bytes looked at together, as one word: most pieces hold long runs
// without a LF.
constexpr std::size_t kRun = 8;

// Whether a byte of `word` is zero: subtracting 1 from each byte borrows
// into bit 7 only from a zero byte or one above a zero byte.
constexpr bool has_zero_byte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  return ((word - kOnes) & ~word & kHighs) != 0;
}

// None of the kRun bytes at `in` is a LF or a NUL.
bool is_plain_run(const char* in) {
  constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0Aull;
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < kRun; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
  }
  return !has_zero_byte(word) && !has_zero_byte(word ^ kLineFeeds);
}

// Copies the bytes from `in` to `stop` or to a NUL, each LF as CR LF, to
// `out`, which has room for two bytes each.  Gives where the copy ended.
const char* copy_as_text(const char* in, const char* stop, char*& out) {
  while (in < stop) {
    if (stop - in >= static_cast<std::ptrdiff_t>(kRun) && is_plain_run(in)) {
      std::memcpy(out, in, kRun);
      out += kRun;
      in += kRun;
      continue;
    }
    if (*in == '\0') return in;
    if (*in == '\n') *out++ = '\r';
    *out++ = *in++;
  }
  return in;
}

}  // namespace

bool TextWriter::write(std::string_view piece) {
  static constexpr char kCrLf[] = {'\r', '\n'};
  const char* in = piece.data();
  const char* const end = in + piece.size();
  while (in < end && *in != '\0') {
    const std::size_t room = capacity_ - used_;
    if (room < 2) {
      // One byte at a time while the buffer fills up.
      if (!(*in == '\n' ? append(kCrLf, 2) : append(in, 1))) return false;
      ++in;
      continue;
    }
    // Each byte takes at most two in the buffer: as many as surely fit are
    // converted as they are copied.
    char* out = buffer_.get() + used_;
    in = copy_as_text(
        in, in + std::min<std::size_t>(static_cast<std::size_t>(end - in), room / 2), out);
    used_ = static_cast<std::size_t>(out - buffer_.get());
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

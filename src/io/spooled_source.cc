#include "io/spooled_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tolvane {

SpooledSource::SpooledSource(ByteSource& stream, std::string folder, std::size_t memory_bound)
    : stream_(stream),
      folder_(std::move(folder)),
      memory_bound_(std::max<std::size_t>(memory_bound, 1)),
      memory_(std::make_unique_for_overwrite<char[]>(memory_bound_)) {}

std::ptrdiff_t SpooledSource::read(char* buffer, std::size_t size) {
  const Position end = memory_start_ + static_cast<Position>(memory_size_);
  if (position_ < end) return replay(buffer, size);
  const std::ptrdiff_t got = stream_.read(buffer, size);
  if (got <= 0) return got;
  if (!keep(buffer, static_cast<std::size_t>(got))) return -1;
  position_ += got;
  return got;
}

// Kept bytes from the read position on, from the file or from memory,
// never both in one read.
std::ptrdiff_t SpooledSource::replay(char* buffer, std::size_t size) {
  if (position_ < memory_start_) {
    const auto count =
        static_cast<std::size_t>(std::min<Position>(static_cast<Position>(size),
                                                    memory_start_ - position_));
    if (!file_->read_at(position_ - file_start_, buffer, count)) {
      temporary_file_failed_ = true;
      return -1;
    }
    position_ += static_cast<Position>(count);
    return static_cast<std::ptrdiff_t>(count);
  }
  const auto from = static_cast<std::size_t>(position_ - memory_start_);
  const std::size_t count = std::min(size, memory_size_ - from);
  std::memcpy(buffer, memory_.get() + from, count);
  position_ += static_cast<Position>(count);
  return static_cast<std::ptrdiff_t>(count);
}

bool SpooledSource::seek(Position offset) {
  const Position end = memory_start_ + static_cast<Position>(memory_size_);
  if (offset < file_start_ || offset > end) return false;
  position_ = offset;
  return true;
}

void SpooledSource::release_before(Position offset) { released_ = std::max(released_, offset); }

// Appends fresh bytes of the stream to what is kept.
bool SpooledSource::keep(const char* data, std::size_t size) {
  if (!make_room(size)) return false;
  if (size > memory_bound_) return spill(data, size);
  std::memcpy(memory_.get() + memory_size_, data, size);
  memory_size_ += size;
  return true;
}

// Makes room in memory for `size` more bytes: first by forgetting what
// was released, then by moving all of memory to the file.
bool SpooledSource::make_room(std::size_t size) {
  if (memory_size_ + size <= memory_bound_) return true;
  if (released_ >= memory_start_) {
    // Nothing in the file is wanted any more; its space is given back.
    if (file_start_ < memory_start_) {
      if (!file_->clear()) {
        temporary_file_failed_ = true;
        return false;
      }
    }
    const Position end = memory_start_ + static_cast<Position>(memory_size_);
    const Position keep_from = std::min(released_, end);
    const auto dropped = static_cast<std::size_t>(keep_from - memory_start_);
    std::memmove(memory_.get(), memory_.get() + dropped, memory_size_ - dropped);
    memory_size_ -= dropped;
    memory_start_ = keep_from;
    file_start_ = keep_from;
  }
  if (memory_size_ + size <= memory_bound_) return true;
  if (!spill(memory_.get(), memory_size_)) return false;
  return true;
}

// Writes bytes that follow the file's last one (or that stood first in
// memory) at the file's end; they count as written to the file from then on.
bool SpooledSource::spill(const char* data, std::size_t size) {
  if (!file_) {
    file_ = TempFile::create(folder_);
    if (!file_) {
      temporary_file_failed_ = true;
      return false;
    }
  }
  if (!file_->write_at(memory_start_ - file_start_, data, size)) {
    temporary_file_failed_ = true;
    return false;
  }
  // Memory is empty after a spill: its bytes, or the fresh ones that did
  // not fit in it, are the file's last.
  memory_start_ += static_cast<Position>(size);
  memory_size_ = 0;
  return true;
}

}  // namespace tolvane

#include "io/memory_source.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

std::ptrdiff_t MemorySource::read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool MemorySource::seek(Position offset) {
  if (offset < 0) return false;
  // Like a file, a position past the end is allowed and simply reads nothing.
  position_ = static_cast<std::size_t>(
      std::min<Position>(offset, static_cast<Position>(bytes_.size())));
  return true;
}

}  // namespace tolvane

/*
 * A seek moves only the current offset, so bytes read again stay below the furthest one and tell
 * nothing.
 */
#include "io/counting_source.h"

namespace tolvane {

std::ptrdiff_t CountingSource::read(char* buffer, std::size_t size) {
  const std::ptrdiff_t got = inner_.read(buffer, size);
  if (got <= 0) return got;
  position_ += got;
  if (position_ > furthest_) {
    furthest_ = position_;
    if (furthest_ >= next_ && progress_ != nullptr) {
      // Counted from the offset reached: with step 10, telling at 12 sets 22.
      next_ = furthest_ + step_;
      progress_->advanced(furthest_);
    }
  }
  return got;
}

bool CountingSource::seek(Position offset) {
  if (!inner_.seek(offset)) return false;
  position_ = offset;
  return true;
}

}  // namespace tolvane

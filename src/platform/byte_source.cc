#include "platform/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvane {

// Positions beyond 2 GiB must survive the trip through lseek.
static_assert(sizeof(off_t) >= sizeof(Position),
              "build with 64-bit file offsets (_FILE_OFFSET_BITS=64)");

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

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::ptrdiff_t FileSource::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0 || errno != EINTR) return got < 0 ? -1 : got;
  }
}

bool FileSource::seek(Position offset) {
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
}

}  // namespace tolvane

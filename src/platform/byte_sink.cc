#include "platform/byte_sink.h"

#include <unistd.h>

#include <cerrno>

namespace tolvane {

bool MemorySink::write(const char* data, std::size_t size) {
  bytes_.append(data, size);
  return true;
}

FdSink::~FdSink() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool FdSink::write(const char* data, std::size_t size) {
  if (size == 0) return true;
  // One write per piece keeps console and file output in program order; a
  // short write is not continued, it is reported.
  for (;;) {
    const ssize_t written = ::write(fd_, data, size);
    if (written >= 0) return static_cast<std::size_t>(written) == size;
    if (errno != EINTR) return false;
  }
}

}  // namespace tolvane

#include "os/byte_sink.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>

#include "os/files.h"
#include "os/os_handle.h"

namespace tolvane {

#if defined(_WIN32)

// The descriptor wraps a Win32 handle, and the bytes go to the handle with
// one WriteFile: whatever mode the C runtime keeps for the descriptor, no
// LF is turned into CR LF a second time.

FdSink::~FdSink() {
  if (owned_ && fd_ >= 0) ::_close(fd_);
}

bool close_descriptor(int fd) { return ::_close(fd) == 0; }

bool FdSink::write(const char* data, std::size_t size) {
  if (size == 0) return true;
  if (fd_ < 0 || size > UINT32_MAX) return false;
  const HANDLE handle = handle_of(fd_);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // As on POSIX, a short write is continued until the rest is taken or
  // the write fails.
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr)) {
      const DWORD error = ::GetLastError();
      reader_gone_ = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
      failure_ = static_cast<int>(error);
      return false;
    }
    if (written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

#else  // POSIX

FdSink::~FdSink() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

// After EINTR the descriptor is closed all the same (Linux) or in an
// unknown state; it is not closed twice.
bool close_descriptor(int fd) { return ::close(fd) == 0 || errno == EINTR; }

bool FdSink::write(const char* data, std::size_t size) {
  if (size == 0) return true;
  // A short write is continued: the next write either takes the rest or
  // tells why it cannot (a full disk, a pipe whose reader went away).
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      reader_gone_ = written < 0 && errno == EPIPE;
      if (written < 0) failure_ = errno;
      return false;
    }
  }
  return true;
}

#endif

bool FdSink::close() {
  if (!owned_ || fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  if (close_descriptor(fd)) return true;
  failure_ = last_failure();
  return false;
}

}  // namespace tolvane

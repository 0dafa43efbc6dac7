#include "platform/byte_sink.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>

namespace tolvane {

bool MemorySink::write(const char* data, std::size_t size) {
  bytes_.append(data, size);
  return true;
}

#if defined(_WIN32)

// The descriptor wraps a Win32 handle, and the bytes go to the handle with
// one WriteFile: whatever mode the C runtime keeps for the descriptor, no
// LF is turned into CR LF a second time.

FdSink::~FdSink() {
  if (owned_ && fd_ >= 0) ::_close(fd_);
}

bool FdSink::write(const char* data, std::size_t size) {
  if (size == 0) return true;
  if (fd_ < 0 || size > UINT32_MAX) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // As on POSIX, a short write is reported, not continued.
  if (::WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr)) {
    return written == size;
  }
  const DWORD error = ::GetLastError();
  reader_gone_ = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
  return false;
}

#else  // POSIX

FdSink::~FdSink() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool FdSink::write(const char* data, std::size_t size) {
  if (size == 0) return true;
  // A short write is not continued, it is reported: the caller decides
  // what becomes of the bytes that did land.
  for (;;) {
    const ssize_t written = ::write(fd_, data, size);
    if (written >= 0) return static_cast<std::size_t>(written) == size;
    if (errno != EINTR) {
      reader_gone_ = errno == EPIPE;
      return false;
    }
  }
}

#endif

}  // namespace tolvane

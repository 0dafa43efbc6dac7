#include "os/byte_source.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

#include "os/os_handle.h"

namespace tolvane {

#if defined(_WIN32)

// The descriptor is the C runtime's wrapper of a Win32 handle; reads and
// seeks go to the handle itself, so that no text-mode translation of the
// runtime (CR LF to LF, 0x1A as the end) can come between: the line reader
// does its own.

FileSource::~FileSource() {
  if (fd_ >= 0) ::_close(fd_);
}

std::ptrdiff_t FileSource::read(char* buffer, std::size_t size) {
  const HANDLE handle = handle_of(fd_);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  // ReadFile counts in 32 bits.
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
  DWORD got = 0;
  if (!::ReadFile(handle, buffer, wanted, &got, nullptr)) {
    // A pipe whose writer has gone is at its end, not broken.
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;
    failure_ = static_cast<int>(error);
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

bool FileSource::seek(Position offset) {
  const HANDLE handle = handle_of(fd_);
  if (handle == INVALID_HANDLE_VALUE || offset < 0) return false;
  LARGE_INTEGER to;
  to.QuadPart = offset;
  LARGE_INTEGER now;
  if (!::SetFilePointerEx(handle, to, &now, FILE_BEGIN)) {
    failure_ = static_cast<int>(::GetLastError());
    return false;
  }
  return now.QuadPart == offset;
}

bool FileSource::can_seek() const {
  const HANDLE handle = handle_of(fd_);
  return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

Position FileSource::regular_file_size() const {
  const HANDLE handle = handle_of(fd_);
  LARGE_INTEGER size;
  if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
      !::GetFileSizeEx(handle, &size)) {
    return -1;
  }
  return size.QuadPart;
}

#else  // POSIX

// Positions beyond 2 GiB must survive the trip through lseek.
static_assert(sizeof(off_t) >= sizeof(Position),
              "build with 64-bit file offsets (_FILE_OFFSET_BITS=64)");

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::ptrdiff_t FileSource::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) {
      failure_ = errno;
      return -1;
    }
  }
}

bool FileSource::seek(Position offset) {
  const off_t at = ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET);
  if (at < 0) failure_ = errno;
  return at == offset;
}

// Character devices other than terminals may claim to seek and not give
// the bytes again: only what surely can is taken for seekable.
bool FileSource::can_seek() const {
  struct stat info;
  return ::fstat(fd_, &info) == 0 && (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
}

Position FileSource::regular_file_size() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<Position>(info.st_size);
}

#endif

}  // namespace tolvane

#include "os/standard_streams.h"

#if defined(_WIN32)
#include <io.h>
#include <stdio.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "os/os_handle.h"

namespace tolvane {

#if defined(_WIN32)

void guard_standard_descriptors() {}

bool is_standard_output(const FileSource& log) {
  const HANDLE log_handle = handle_of(log.fd());
  const HANDLE out_handle = handle_of(_fileno(stdout));
  if (log_handle == INVALID_HANDLE_VALUE || out_handle == INVALID_HANDLE_VALUE) return false;
  // Only a file on disk has an identity; a console or a pipe is no log.
  if (::GetFileType(log_handle) != FILE_TYPE_DISK || ::GetFileType(out_handle) != FILE_TYPE_DISK) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  if (!::GetFileInformationByHandle(log_handle, &a) ||
      !::GetFileInformationByHandle(out_handle, &b)) {
    return false;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

#else  // POSIX

void guard_standard_descriptors() {
  // In ascending order, so that open(2), which takes the lowest free
  // number, lands on the closed one; dup2 covers the rest.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

bool is_standard_output(const FileSource& log) {
  struct stat a;
  struct stat b;
  if (::fstat(log.fd(), &a) != 0 || ::fstat(STDOUT_FILENO, &b) != 0) return false;
  // A terminal or a pipe read as the log is not changed by what is written
  // to it; only a regular file grows under the run.
  return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#endif

}  // namespace tolvane

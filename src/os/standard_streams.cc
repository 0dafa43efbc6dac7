#include "os/standard_streams.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "os/files.h"

namespace tolvane {

#if defined(_WIN32)

int standard_output_fd() { return _fileno(stdout); }

int standard_error_fd() { return _fileno(stderr); }

void guard_standard_descriptors() {}

void prepare_standard_streams() {
  ::_setmode(_fileno(stdout), _O_BINARY);
  ::_setmode(_fileno(stderr), _O_BINARY);
}

#else  // POSIX

int standard_output_fd() { return STDOUT_FILENO; }

int standard_error_fd() { return STDERR_FILENO; }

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

void prepare_standard_streams() {}

#endif

bool is_standard_output(const FileSource& log) {
  return log.can_seek() && is_same_file(log.fd(), standard_output_fd());
}

}  // namespace tolvane

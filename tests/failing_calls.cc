// Makes chosen system calls fail, for the tests that run the real binary:
// loaded with LD_PRELOAD, it reads the names of the failures to make from
// FAILING_CALLS, separated by commas:
//   flock         every flock fails with ENOLCK (a file system without locks);
//   ftruncate     every ftruncate fails with EPERM (an append-only file);
//   close-output  the close of a regular file open for writing fails with
//                 EIO after it closed (NFS or a quota, reporting late);
//   close-stdout  the same for descriptor 1, whatever it is.
// Only the declarations it needs are included: the C library's own
// declarations of the calls it replaces carry exception specifications
// that a C++ definition would have to repeat.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

bool failing(const char* name) {
  const char* list = getenv("FAILING_CALLS");
  if (list == nullptr) return false;
  const size_t length = strlen(name);
  for (const char* at = list; (at = strstr(at, name)) != nullptr; at += length) {
    if ((at == list || at[-1] == ',') && (at[length] == ',' || at[length] == '\0')) return true;
  }
  return false;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool written_regular_file(int fd) {
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &info) == 0 &&
         S_ISREG(info.st_mode);
}

}  // namespace

extern "C" {

int flock(int fd, int operation) {
  if (failing("flock")) {
    errno = ENOLCK;
    return -1;
  }
  return next<int (*)(int, int)>("flock")(fd, operation);
}

int ftruncate(int fd, off_t size) {
  if (failing("ftruncate")) {
    errno = EPERM;
    return -1;
  }
  return next<int (*)(int, off_t)>("ftruncate")(fd, size);
}

int ftruncate64(int fd, off_t size) { return ftruncate(fd, size); }

int close(int fd) {
  const bool fail = fd == 1 ? failing("close-stdout")
                            : fd > 2 && failing("close-output") && written_regular_file(fd);
  const int closed = next<int (*)(int)>("close")(fd);
  if (fail && closed == 0) {
    errno = EIO;
    return -1;
  }
  return closed;
}

}  // extern "C"

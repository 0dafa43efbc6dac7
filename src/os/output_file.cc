#include "os/output_file.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <initializer_list>

#include "os/os_handle.h"

namespace tolvane {
namespace {

#if defined(_WIN32)

// The whole file, as far as it can ever grow.
constexpr DWORD kAllBytes = MAXDWORD;

bool lock_file(int fd) {
  OVERLAPPED at = {};
  return ::LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, kAllBytes, kAllBytes, &at) != 0;
}

void unlock_file(int fd) {
  OVERLAPPED at = {};
  ::UnlockFileEx(handle_of(fd), 0, kAllBytes, kAllBytes, &at);
}

std::int64_t regular_file_size(int fd) {
  const HANDLE handle = handle_of(fd);
  LARGE_INTEGER size;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) return -1;
  return size.QuadPart;
}

// The handle may only append, which cannot cut; a second handle to the
// same file, opened from the first, may.
void cut_file(int fd, std::int64_t size) {
  const HANDLE handle =
      ::ReOpenFile(handle_of(fd), GENERIC_WRITE,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (handle == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER at;
  at.QuadPart = size;
  if (::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) ::SetEndOfFile(handle);
  ::CloseHandle(handle);
}

#else  // POSIX

bool lock_file(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void unlock_file(int fd) { ::flock(fd, LOCK_UN); }

std::int64_t regular_file_size(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

void cut_file(int fd, std::int64_t size) {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0 && errno == EINTR) {
  }
}

#endif

// The signals that end a run from outside (Ctrl-C, kill, a closed
// terminal) wait while a write is under way: Linux stops a write to a file
// between two pages when such a signal comes, and the file would end
// inside a record.  They end the run as soon as the write is done.
// SIGKILL cannot wait; Windows has no such signals.
class SignalsHeld {
 public:
#if defined(_WIN32)
  SignalsHeld() = default;
#else
  SignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &before_) == 0;
  }
  ~SignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }

 private:
  sigset_t before_;
  bool held_ = false;
#endif
};

}  // namespace

OutputFileSink::~OutputFileSink() {
  if (locked_) unlock();
}

bool OutputFileSink::write(const char* data, std::size_t size) {
  if (size == 0) return true;
  if (!held_) {
    lock();
    size_before_ = regular_file_size(fd());
  }
  bool ok = false;
  {
    [[maybe_unused]] const SignalsHeld signals;  // nothing to hold on Windows
    ok = FdSink::write(data, size);
    if (!ok) cut_back();
  }
  if (!held_) unlock();
  return ok;
}

bool OutputFileSink::hold() {
  if (fd() < 0) return false;
  lock();
  size_before_ = regular_file_size(fd());
  held_ = true;
  return true;
}

void OutputFileSink::release() {
  held_ = false;
  unlock();
}

void OutputFileSink::cancel() {
  if (held_) cut_back();
  release();
}

// A file system or platform without the lock still gets the records, only
// without the guard against other runs.
void OutputFileSink::lock() {
  if (!locked_) locked_ = lock_file(fd());
}

void OutputFileSink::unlock() {
  if (locked_) unlock_file(fd());
  locked_ = false;
}

// Only under the lock: without it another run may have appended since,
// and cutting would take its records.
void OutputFileSink::cut_back() {
  if (locked_ && size_before_ >= 0) cut_file(fd(), size_before_);
}

}  // namespace tolvane

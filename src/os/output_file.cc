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
#include <iterator>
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
bool cut_file(int fd, std::int64_t size) {
  const HANDLE handle =
      ::ReOpenFile(handle_of(fd), GENERIC_WRITE,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = size;
  const bool cut = ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
  ::CloseHandle(handle);
  return cut;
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

// Also called from a signal handler: ftruncate is async-signal-safe.
bool cut_file(int fd, std::int64_t size) {
  for (;;) {
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

#endif

// The signals that end a run from outside: Ctrl-C, kill, a closed
// terminal.  SIGKILL cannot be caught or held; Windows has none of them.
#if !defined(_WIN32)
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

// These signals wait while a write to a regular file is under way: Linux
// stops such a write between two pages when one comes, and the file would
// end inside a record.  They end the run as soon as the write is done.  A
// pipe, FIFO or terminal is left interruptible: its reader may never take
// the bytes, and the run must still be stoppable.
class SignalsHeld {
 public:
#if defined(_WIN32)
  explicit SignalsHeld(bool) {}
#else
  explicit SignalsHeld(bool hold) {
    if (!hold) return;
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : kEndingSignals) sigaddset(&ending, signal);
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

#if !defined(_WIN32)

// A record held in a regular file, for the handler of a signal that ends
// the run during the hold.  A signal handler can reach nothing but state
// of its own file: this is set before the handlers go in and stays as it
// is until they are out again.
struct HeldRecord {
  int fd = -1;
  std::int64_t start = 0;  // the file's size when the record began
  bool locked = false;
  struct sigaction before[std::size(kEndingSignals)];
  bool replaced[std::size(kEndingSignals)] = {};
};
HeldRecord held_record;

// Cuts the record's parts off, lets the other runs have the file and ends
// the run by the same signal, now with its default action (SA_RESETHAND):
// its status tells the shell what ended it.
extern "C" void end_during_hold(int signal) {
  cut_file(held_record.fd, held_record.start);
  if (held_record.locked) ::flock(held_record.fd, LOCK_UN);
  ::raise(signal);
}

// A signal that the run was started with ignored stays ignored.
void catch_ending_signals(int fd, std::int64_t start, bool locked) {
  held_record.fd = fd;
  held_record.start = start;
  held_record.locked = locked;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    const int signal = kEndingSignals[i];
    struct sigaction action = {};
    action.sa_handler = end_during_hold;
    // The handler runs once, with the other ending signals waiting; its
    // own signal is not held (SA_NODEFER), so that raising it ends the run.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) {
      if (other != signal) sigaddset(&action.sa_mask, other);
    }
    held_record.replaced[i] = ::sigaction(signal, nullptr, &held_record.before[i]) == 0 &&
                              held_record.before[i].sa_handler != SIG_IGN &&
                              ::sigaction(signal, &action, nullptr) == 0;
  }
}

void restore_ending_signals() {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (held_record.replaced[i]) ::sigaction(kEndingSignals[i], &held_record.before[i], nullptr);
    held_record.replaced[i] = false;
  }
}

#else

void catch_ending_signals(int, std::int64_t, bool) {}
void restore_ending_signals() {}

#endif

}  // namespace

OutputFileSink::OutputFileSink(int fd, LockFile lock_file)
    : FdSink(fd, /*owned=*/true), lock_file_(lock_file != nullptr ? lock_file : tolvane::lock_file) {}

// A hold still on is a record that was never finished (the run is being
// unwound): its parts are taken back.
OutputFileSink::~OutputFileSink() {
  if (held_) cancel();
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
    [[maybe_unused]] const SignalsHeld signals(size_before_ >= 0);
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
  if (size_before_ >= 0) catch_ending_signals(fd(), size_before_, locked_);
  return true;
}

void OutputFileSink::release() {
  if (held_) restore_ending_signals();
  held_ = false;
  unlock();
}

void OutputFileSink::cancel() {
  if (held_) cut_back();
  release();
}

bool OutputFileSink::close() {
  if (held_) cancel();
  unlock();
  return FdSink::close();
}

// A file system or platform without the lock still gets the records, only
// without the guard against other runs.
void OutputFileSink::lock() {
  if (!locked_) locked_ = lock_file_(fd());
}

void OutputFileSink::unlock() {
  if (locked_) unlock_file(fd());
  locked_ = false;
}

// Without the lock another run may have appended since; but where the
// lock cannot be had, no run has it, and cutting is the only way to keep
// this run's part of a record out of the file.  A file that cannot be cut
// (append-only, a file system that refuses) ends inside the record.
void OutputFileSink::cut_back() {
  if (size_before_ < 0 || regular_file_size(fd()) == size_before_) return;
  if (!cut_file(fd(), size_before_)) ends_inside_record_ = true;
}

}  // namespace tolvane

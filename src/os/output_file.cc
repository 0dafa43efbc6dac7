#include "os/output_file.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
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

std::int64_t offset_of(int fd) {
  LARGE_INTEGER none = {};
  LARGE_INTEGER at;
  if (!::SetFilePointerEx(handle_of(fd), none, &at, FILE_CURRENT)) return -1;
  return at.QuadPart;
}

// A handle that the shell opened (standard output, >>) writes at its file
// pointer, which cmd moves to the end first.
bool opened_to_append(int) { return false; }

// The handle may only append, which cannot cut; a second handle to the
// same file, opened from the first, may.  The first one's file pointer,
// where it has one, goes back to the cut.
bool cut_file(int fd, std::int64_t size) {
  const HANDLE handle =
      ::ReOpenFile(handle_of(fd), GENERIC_WRITE,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = size;
  const bool cut = ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
  ::CloseHandle(handle);
  if (cut) ::SetFilePointerEx(handle_of(fd), at, nullptr, FILE_BEGIN);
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

std::int64_t offset_of(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

bool opened_to_append(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_APPEND) != 0;
}

// Also called from a signal handler: ftruncate and lseek are
// async-signal-safe.  A descriptor that does not append would write the
// next bytes where the cut bytes ended, past the end: its offset goes back
// to the cut.
bool cut_file(int fd, std::int64_t size) {
  for (;;) {
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0) break;
    if (errno != EINTR) return false;
  }
  ::lseek(fd, static_cast<off_t>(size), SEEK_SET);
  return true;
}

#endif

// Where the next write lands in a regular file: at its end when the
// descriptor appends, otherwise at its offset, which is the end too unless
// the shell opened the file for writing in place (1<>file); a cut there
// would take bytes the file held before, so that one is never cut.  -1
// for any file that is not regular.
std::int64_t write_start(int fd, bool appends) {
  const std::int64_t size = regular_file_size(fd);
  if (size < 0 || appends) return size;
  return offset_of(fd) == size ? size : -1;
}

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

// The records held in regular files, for the handler of a signal that
// ends the run during a hold: the console's and the output file's may be
// held at once.  A signal handler can reach nothing but state of its own
// file: an entry is filled before it is marked in use, the handlers go in
// with the first entry and out with the last.
constexpr int kMostHeld = 2;
struct HeldRecord {
  int fd = -1;
  std::int64_t start = 0;  // where the record began
  bool locked = false;
  volatile std::sig_atomic_t in_use = 0;
};
struct HeldRecords {
  HeldRecord records[kMostHeld];
  int count = 0;
  struct sigaction before[std::size(kEndingSignals)];
  bool replaced[std::size(kEndingSignals)] = {};
};
HeldRecords held_records;

// Cuts each record's parts off, lets the other runs have the files and
// ends the run by the same signal, now with its default action
// (SA_RESETHAND): its status tells the shell what ended it.
extern "C" void end_during_hold(int signal) {
  for (const HeldRecord& record : held_records.records) {
    if (!record.in_use) continue;
    cut_file(record.fd, record.start);
    if (record.locked) ::flock(record.fd, LOCK_UN);
  }
  ::raise(signal);
}

// A signal that the run was started with ignored stays ignored.
void replace_ending_signals() {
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
    held_records.replaced[i] = ::sigaction(signal, nullptr, &held_records.before[i]) == 0 &&
                               held_records.before[i].sa_handler != SIG_IGN &&
                               ::sigaction(signal, &action, nullptr) == 0;
  }
}

// Returns the entry taken, or -1 when every entry is in use.
int catch_ending_signals(int fd, std::int64_t start, bool locked) {
  for (int i = 0; i < kMostHeld; ++i) {
    HeldRecord& record = held_records.records[i];
    if (record.in_use) continue;
    record.fd = fd;
    record.start = start;
    record.locked = locked;
    // The entry is whole before the handler may see it in use.
    std::atomic_signal_fence(std::memory_order_release);
    record.in_use = 1;
    if (held_records.count++ == 0) replace_ending_signals();
    return i;
  }
  return -1;
}

void restore_ending_signals(int entry) {
  if (entry < 0) return;
  held_records.records[entry].in_use = 0;
  if (--held_records.count > 0) return;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (held_records.replaced[i]) ::sigaction(kEndingSignals[i], &held_records.before[i], nullptr);
    held_records.replaced[i] = false;
  }
}

#else

int catch_ending_signals(int, std::int64_t, bool) { return -1; }
void restore_ending_signals(int) {}

#endif

}  // namespace

OutputFileSink::OutputFileSink(int fd, LockFile lock_file)
    : OutputFileSink(fd, /*owned=*/true, /*appends=*/true, lock_file) {}

OutputFileSink::OutputFileSink(int fd, bool owned, bool appends, LockFile lock_file)
    : FdSink(fd, owned),
      lock_file_(lock_file != nullptr ? lock_file : tolvane::lock_file),
      appends_(appends) {}

std::unique_ptr<OutputFileSink> OutputFileSink::of_standard_output(int fd) {
  if (fd < 0 || regular_file_size(fd) < 0) return nullptr;
  return std::unique_ptr<OutputFileSink>(
      new OutputFileSink(fd, /*owned=*/false, opened_to_append(fd), nullptr));
}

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
    start_ = write_start(fd(), appends_);
  }
  bool ok = false;
  {
    [[maybe_unused]] const SignalsHeld signals(start_ >= 0);
    ok = FdSink::write(data, size);
    if (!ok) cut_back();
  }
  if (!held_) unlock();
  return ok;
}

bool OutputFileSink::hold() {
  if (fd() < 0) return false;
  lock();
  start_ = write_start(fd(), appends_);
  held_ = true;
  if (start_ >= 0) held_entry_ = catch_ending_signals(fd(), start_, locked_);
  return true;
}

void OutputFileSink::release() {
  restore_ending_signals(held_entry_);
  held_entry_ = -1;
  held_ = false;
  unlock();
}

void OutputFileSink::cancel() {
  if (held_) cut_back();
  release();
}

bool OutputFileSink::is_regular_file() const { return regular_file_size(fd()) >= 0; }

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
  if (start_ < 0 || regular_file_size(fd()) == start_) return;
  if (!cut_file(fd(), start_)) ends_inside_record_ = true;
}

}  // namespace tolvane

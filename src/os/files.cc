#include "os/files.h"

#include <algorithm>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "os/os_handle.h"
#include "text/cp932.h"

namespace tolvane {

#if defined(_WIN32)

// Files are opened as Win32 handles, named in the ANSI code page as the
// command line delivers them, and wrapped in C runtime descriptors in
// binary mode.  Reads, writes and seeks go to the handles (byte_source.cc,
// byte_sink.cc).

namespace {

// Others may read, write, rename or delete the files meanwhile, as on
// POSIX; the log is only ever read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int descriptor_for(HANDLE handle, int flags) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

}  // namespace

std::unique_ptr<FileSource> open_log(const char* path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened.
  const HANDLE handle = ::CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  const int fd = descriptor_for(handle, _O_RDONLY);
  if (fd < 0) return nullptr;
  return std::make_unique<FileSource>(fd);
}

std::unique_ptr<OutputFileSink> open_append(const char* path) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end
  // of the file, whoever else has written there meanwhile.  Reading the
  // attributes is needed for the file identity and its size, reading the
  // data for the lock (LockFileEx); a file that may not be read is still
  // appended to, without the lock.
  constexpr DWORD kAppend = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  HANDLE handle = ::CreateFileA(path, kAppend | FILE_READ_DATA, kShareAll, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    handle = ::CreateFileA(path, kAppend, kShareAll, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  const int fd = descriptor_for(handle, _O_WRONLY | _O_APPEND);
  if (fd < 0) return nullptr;
  return std::make_unique<OutputFileSink>(fd);
}

// A file is identified by its volume's serial number and its index on that
// volume.  Where the index is wider than 64 bits (ReFS) two files might
// share the lower bits: that makes a refusal too many, never one too few.
bool is_same_file(int fd_a, int fd_b) {
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  if (!::GetFileInformationByHandle(handle_of(fd_a), &a) ||
      !::GetFileInformationByHandle(handle_of(fd_b), &b)) {
    return false;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool names_existing_file(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool names_directory(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string failure_reason() { return reason_of(last_failure()); }

int last_failure() { return static_cast<int>(::GetLastError()); }

std::string reason_of(int code) {
  const auto error = static_cast<DWORD>(code);
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  // The system's words end in a period and CR LF.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

std::size_t whole_character_cut(std::string_view name, std::size_t limit) {
  std::size_t cut = 0;
  while (cut < name.size()) {
    const std::size_t length =
        ::IsDBCSLeadByte(static_cast<BYTE>(name[cut])) && cut + 1 < name.size() ? 2 : 1;
    if (cut + length > limit) break;
    cut += length;
  }
  return cut;
}

#else  // POSIX

std::unique_ptr<FileSource> open_log(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return nullptr;
  // open(2) accepts a directory for reading, but it holds no log.
  struct stat info;
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || S_ISDIR(info.st_mode)) {
    // The reason is the one that failure_reason() gives, not close's.
    const int error = known ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  return std::make_unique<FileSource>(fd);
}

std::unique_ptr<OutputFileSink> open_append(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<OutputFileSink>(fd);
}

bool is_same_file(int fd_a, int fd_b) {
  struct stat a;
  struct stat b;
  if (::fstat(fd_a, &a) != 0 || ::fstat(fd_b, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool names_existing_file(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool names_directory(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string failure_reason() { return reason_of(last_failure()); }

int last_failure() { return errno; }

std::string reason_of(int error) { return std::strerror(error); }

std::size_t whole_character_cut(std::string_view name, std::size_t limit) {
  if (name.size() <= limit || !is_utf8(name)) return std::min(limit, name.size());
  std::size_t cut = limit;
  // Back over the trail bytes (10xxxxxx) to the first byte of a character.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

#endif

bool is_same_file(const FileSource& log, const FdSink& output) {
  return is_same_file(log.fd(), output.fd());
}

}  // namespace tolvane

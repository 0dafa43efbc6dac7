/*
 * Provides scratch storage that vanishes by itself: Windows deletes the file when its handle
 * closes, and on POSIX it has no name left once create returns. The object owns the system handle,
 * kept as a void pointer in handle_, and closes it when destroyed. Reads and writes name their own
 * offset and loop until the full size has moved, so a caller sees all or failure, though a failed
 * call may have moved a part.
 */
#include "os/temp_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#endif

#include <algorithm>

namespace tolvane {

#if defined(_WIN32)

namespace {

HANDLE handle(void* h) { return static_cast<HANDLE>(h); }

// ReadFile and WriteFile count in 32 bits.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// Splits the offset into two 32-bit halves: 4294967301 (2^32 + 5) gives Offset 5 and OffsetHigh 1.
OVERLAPPED at_offset(Position offset) {
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return where;
}

}  // namespace

std::unique_ptr<TempFile> TempFile::create(const std::string& folder) {
  char name[MAX_PATH];
  // GetTempFileName creates the file, empty, under a name of its own.
  if (::GetTempFileNameA(folder.c_str(), "tlv", 0, name) == 0) return nullptr;
  // CREATE_ALWAYS takes over the empty file just made. Share mode 0 keeps others from opening it
  // while the handle is open.
  const HANDLE h = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  // Without a handle there is no delete-on-close, so the empty file has to be removed by name.
  if (h == INVALID_HANDLE_VALUE) {
    ::DeleteFileA(name);
    return nullptr;
  }
  return std::unique_ptr<TempFile>(new TempFile(h));
}

TempFile::~TempFile() { ::CloseHandle(handle(handle_)); }

bool TempFile::write_at(Position offset, const char* data, std::size_t size) {
  while (size > 0) {
    OVERLAPPED where = at_offset(offset);
    // The limit is applied before the cast: 4 GiB cast directly to a DWORD would be 0, whereas
    // this way it takes four rounds of 1 GiB.
    const DWORD wanted = static_cast<DWORD>(std::min(size, kMaxTransfer));
    DWORD written = 0;
    if (!::WriteFile(handle(handle_), data, wanted, &written, &where) || written == 0) {
      return false;
    }
    data += written;
    size -= written;
    offset += written;
  }
  return true;
}

bool TempFile::read_at(Position offset, char* data, std::size_t size) {
  while (size > 0) {
    OVERLAPPED where = at_offset(offset);
    const DWORD wanted = static_cast<DWORD>(std::min(size, kMaxTransfer));
    DWORD got = 0;
    if (!::ReadFile(handle(handle_), data, wanted, &got, &where) || got == 0) return false;
    data += got;
    size -= got;
    offset += got;
  }
  return true;
}

// SetEndOfFile cuts at the file pointer, which earlier transfers have moved, so it must go back to
// the start first.
bool TempFile::clear() {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  return ::SetFilePointerEx(handle(handle_), zero, nullptr, FILE_BEGIN) &&
         ::SetEndOfFile(handle(handle_));
}

std::string temporary_folder() {
  char folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathA(sizeof folder, folder);
  // A length above MAX_PATH is the size that would have been needed, not a path that was stored;
  // the current folder serves instead.
  if (length == 0 || length > MAX_PATH) return ".";
  return std::string(folder, length);
}

#else  // POSIX

namespace {

// The descriptor's number itself is stored as the pointer, so descriptor 0 becomes a null pointer
// and null does not mean "no file".
int fd_of(void* h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h)); }
void* handle_for(int fd) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)); }

}  // namespace

std::unique_ptr<TempFile> TempFile::create(const std::string& folder) {
  int fd = -1;
#if defined(O_TMPFILE)
  // Linux: a file that never has a name.
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    // Where the file system has no O_TMPFILE: a fresh name, unlinked at once.
    std::string name = folder + "/tolvane-XXXXXX";
    // mkstemp writes the chosen name over the X's in place, which leaves the string ready for the
    // unlink.
    fd = ::mkstemp(name.data());
    if (fd < 0) return nullptr;
    ::unlink(name.c_str());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return std::unique_ptr<TempFile>(new TempFile(handle_for(fd)));
}

TempFile::~TempFile() { ::close(fd_of(handle_)); }

bool TempFile::write_at(Position offset, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd_of(handle_), data, size, static_cast<off_t>(offset));
    // An interrupted call has moved nothing, so the same piece is tried again at the same offset.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

bool TempFile::read_at(Position offset, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::pread(fd_of(handle_), data, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the end of the file. Asking for 100 bytes at offset 50 of a 120-byte file reads
    // 70, then 0, and returns false with those 70 already in the buffer.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

bool TempFile::clear() { return ::ftruncate(fd_of(handle_), 0) == 0; }

std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

#endif

}  // namespace tolvane

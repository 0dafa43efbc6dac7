#include "os/standard_streams.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#endif

#include "os/files.h"

namespace tolvane {

#if defined(_WIN32)

int standard_output_fd() { return _fileno(stdout); }

int standard_error_fd() { return _fileno(stderr); }

void guard_standard_descriptors() {}

bool names_closed_standard_descriptor(const char*) { return false; }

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
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

namespace {

// The descriptor that a name of the process's descriptor directory
// stands for: N of /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N or
// /proc/<this process>/fd/N.
std::optional<int> descriptor_of(std::string_view path) {
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string_view folder :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    if (!path.starts_with(folder)) continue;
    const std::string_view digits = path.substr(folder.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
      return fd;
    }
  }
  return std::nullopt;
}

// Follows `path`'s links, the name itself each time (/dev/stdin ->
// /proc/self/fd/0), until it names a descriptor or no link.
std::optional<int> descriptor_named(std::string path) {
  constexpr int kMostLinks = 40;  // as the kernel's own bound on a lookup
  for (int hops = 0; hops < kMostLinks; ++hops) {
    if (std::optional<int> fd = descriptor_of(path)) return fd;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
    std::string next(target, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (next.front() != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
    path = std::move(next);
  }
  return std::nullopt;
}

}  // namespace

bool names_closed_standard_descriptor(const char* path) {
  const std::optional<int> fd = descriptor_named(path);
  if (!fd || *fd < 0 || *fd > 2) return false;
  const int flags = ::fcntl(*fd, F_GETFD);
  return flags != -1 && (flags & FD_CLOEXEC) != 0;
}

void prepare_standard_streams() {}

#endif

bool is_standard_output(const FileSource& log) {
  return log.can_seek() && is_same_file(log.fd(), standard_output_fd());
}

}  // namespace tolvane

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane {

std::unique_ptr<FileSource> open_log(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return nullptr;
  // open(2) accepts a directory for reading, but it holds no log.
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileSource>(fd);
}

std::unique_ptr<FdSink> open_append(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<FdSink>(fd, /*owned=*/true);
}

bool names_existing_file(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

int standard_output_fd() { return STDOUT_FILENO; }

}  // namespace tolvane

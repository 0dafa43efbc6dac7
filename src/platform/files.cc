/*
 * Turns paths into objects that hold open POSIX descriptors, and answers questions about files
 * from their stat data; a failed call comes back as null or false.
 */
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
  // O_APPEND makes the kernel place each write at the file's current end, so existing text stays.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<FdSink>(fd, /*owned=*/true);
}

bool is_same_file(const FileSource& log, const FdSink& output) {
  struct stat a;
  struct stat b;
  if (::fstat(log.fd(), &a) != 0 || ::fstat(output.fd(), &b) != 0) return false;
  // Inode numbers repeat across devices, so both fields must match.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool names_existing_file(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

int standard_output_fd() { return STDOUT_FILENO; }

int standard_error_fd() { return STDERR_FILENO; }

}  // namespace tolvane

// Raw bytes of the capture log, and the log as a file.
#ifndef TOLVANE_OS_BYTE_SOURCE_H_
#define TOLVANE_OS_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>

namespace tolvane {

// A byte offset from the start of the capture log.  64 bits, so that logs
// beyond 2 GiB keep exact positions.
using Position = std::int64_t;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes from the current position into `buffer`.
  // Returns the number of bytes read, 0 at the end, or -1 on an I/O error.
  virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
  // Moves the current position to `offset`.  Returns false on an error.
  virtual bool seek(Position offset) = 0;
  // The reader will not seek before `offset` again.  A source that keeps
  // bytes for seeks back may forget those in front of it; others need not
  // care.
  virtual void release_before(Position /*offset*/) {}
};

// A file opened for reading only; the descriptor is closed with the object.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  bool seek(Position offset) override;
  int fd() const { return fd_; }
  // The system's error of the read or seek that failed (see last_failure
  // in files.h), 0 while none did.
  int failure() const { return failure_; }
  // True for a file on disk (a regular file or a block device on POSIX).
  // A pipe, a FIFO, a socket or a terminal cannot go back.
  bool can_seek() const;
  // The size of a regular file; -1 for anything else (a pipe, a device).
  Position regular_file_size() const;

 private:
  int fd_;
  int failure_ = 0;
};

}  // namespace tolvane

#endif  // TOLVANE_OS_BYTE_SOURCE_H_

// Where output bytes go, and a descriptor as one such place.
#ifndef TOLVANE_OS_BYTE_SINK_H_
#define TOLVANE_OS_BYTE_SINK_H_

#include <cstddef>

namespace tolvane {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes with one write.  Returns false when the write
  // failed or was short.
  virtual bool write(const char* data, std::size_t size) = 0;

  // The writes from hold() to release() are the parts of one record: no
  // other writer's bytes may come between them.  Only the output file,
  // which other runs may append to, has anything to do.  hold() returns
  // false when the sink cannot be written at all.
  virtual bool hold() { return true; }
  virtual void release() {}
  // Takes back what was written since hold() where that can be done (a
  // regular file is cut again), and releases.
  virtual void cancel() { release(); }

  // True when the last failed write failed because the reader of a pipe
  // went away.
  virtual bool reader_gone() const { return false; }

  // The system's error of the write that failed (see last_failure in
  // files.h), 0 while none did or where none is known.
  virtual int failure() const { return 0; }
};

// A descriptor written with write(2), each call's bytes in one write.  The
// sink does not own the descriptor unless `owned` is true.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
  ~FdSink() override;
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  bool write(const char* data, std::size_t size) override;
  bool reader_gone() const override { return reader_gone_; }
  int fd() const { return fd_; }
  // Also of a close that failed.  Kept at once, since what follows a
  // failure (cutting a record back) makes calls of its own.
  int failure() const override { return failure_; }

  // Closes an owned descriptor now, and tells whether the close succeeded
  // (see close_descriptor).  Nothing is written after.
  bool close();

 private:
  int fd_;
  bool owned_;
  bool reader_gone_ = false;
  int failure_ = 0;
};

// Closes `fd`.  Returns false when the close failed: on NFS or under a
// quota, the failure of a write may be reported only there.
bool close_descriptor(int fd);

}  // namespace tolvane

#endif  // TOLVANE_OS_BYTE_SINK_H_

// The output file's sink: runs of tolvane may append to one file at once,
// and a write that fails must not leave a cut record behind.
#ifndef TOLVANE_OS_OUTPUT_FILE_H_
#define TOLVANE_OS_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>

#include "os/byte_sink.h"

namespace tolvane {

// Every write takes an exclusive advisory lock of the whole file (flock on
// POSIX, LockFileEx on Windows) for its length, and a hold keeps it over
// the parts of a record that takes several writes, so that no other run
// that takes the lock writes between them.  A failed or short write is
// taken back: a regular file is cut to the size it had before the write,
// or before the hold.  A signal that ends the run during a hold (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) takes the record's parts back the same way
// before it ends the run.  The descriptor is owned and open for appending.
class OutputFileSink final : public FdSink {
 public:
  // Takes the lock of `fd`; returns false when it cannot be had.
  using LockFile = bool (*)(int fd);

  // `lock_file` stands in for the system's lock in tests; null is the
  // system's.
  explicit OutputFileSink(int fd, LockFile lock_file = nullptr);
  ~OutputFileSink() override;

  bool write(const char* data, std::size_t size) override;
  bool hold() override;
  void release() override;
  void cancel() override;

  // Ends a hold still on (cancel), and closes the file: see FdSink::close.
  bool close();

  // True when a write failed and what it left of a record could not be
  // cut off again: the file ends inside a record.
  bool ends_inside_record() const { return ends_inside_record_; }

 private:
  void lock();
  void unlock();
  void cut_back();

  LockFile lock_file_;
  bool held_ = false;
  bool locked_ = false;
  bool ends_inside_record_ = false;
  // The file's size before the write or the hold, when it is a regular
  // file; -1 when it could not be told or must not be cut.
  std::int64_t size_before_ = -1;
};

}  // namespace tolvane

#endif  // TOLVANE_OS_OUTPUT_FILE_H_

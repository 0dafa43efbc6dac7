// The output file's sink, also standard output's when that is a regular
// file: runs of tolvane may append to one file at once, and a write that
// fails must not leave a cut record behind.
#ifndef TOLVANE_OS_OUTPUT_FILE_H_
#define TOLVANE_OS_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "os/byte_sink.h"

namespace tolvane {

// Every write takes an exclusive advisory lock of the whole file (flock on
// POSIX, LockFileEx on Windows) for its length, and a hold keeps it over
// the parts of a record that takes several writes, so that no other run
// that takes the lock writes between them.  A failed or short write is
// taken back: a regular file is cut to the size it had before the write,
// or before the hold.  A signal that ends the run during a hold (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) takes the record's parts back the same way
// before it ends the run.
class OutputFileSink final : public FdSink {
 public:
  // Takes the lock of `fd`; returns false when it cannot be had.
  using LockFile = bool (*)(int fd);

  // The output file: `fd` is owned and open for appending.  `lock_file`
  // stands in for the system's lock in tests; null is the system's.
  explicit OutputFileSink(int fd, LockFile lock_file = nullptr);

  // Standard output redirected into a regular file, appended to (>>) or
  // written from its offset (>): the same guards as the output file's,
  // for a descriptor that stays the caller's.  Null when `fd` is no
  // regular file (a terminal, a pipe, a device).
  static std::unique_ptr<OutputFileSink> of_standard_output(int fd);

  ~OutputFileSink() override;

  bool write(const char* data, std::size_t size) override;
  bool hold() override;
  void release() override;
  void cancel() override;

  // Ends a hold still on (cancel), and closes the file: see FdSink::close.
  bool close();

  // True for a regular file, which a failed write is cut back in.
  bool is_regular_file() const;

  // True when a write failed and what it left of a record could not be
  // cut off again: the file ends inside a record.
  bool ends_inside_record() const { return ends_inside_record_; }

 private:
  OutputFileSink(int fd, bool owned, bool appends, LockFile lock_file);

  void lock();
  void unlock();
  void cut_back();

  LockFile lock_file_;
  // Every write lands at the end of the file; otherwise at the
  // descriptor's offset, which a cut moves back too.
  bool appends_;
  bool held_ = false;
  bool locked_ = false;
  bool ends_inside_record_ = false;
  // Where the write or the hold began in a regular file: its size, or the
  // offset it was written from; -1 when that could not be told or the
  // file must not be cut.
  std::int64_t start_ = -1;
  // The entry of the signal handler's list that the hold took, or -1.
  int held_entry_ = -1;
};

}  // namespace tolvane

#endif  // TOLVANE_OS_OUTPUT_FILE_H_

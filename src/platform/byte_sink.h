// Where output bytes go: a file descriptor or a string in memory.
#ifndef TOLVANE_PLATFORM_BYTE_SINK_H_
#define TOLVANE_PLATFORM_BYTE_SINK_H_

#include <cstddef>
#include <string>

namespace tolvane {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes with one write.  Returns false when the write
  // failed or was short.
  virtual bool write(const char* data, std::size_t size) = 0;
};

// Collects everything written, for tests and the fuzzer.
class MemorySink final : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A descriptor written with one unbuffered write(2) per piece.  The sink
// does not own the descriptor unless `owned` is true.
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
  ~FdSink() override;
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  bool write(const char* data, std::size_t size) override;
  int fd() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

}  // namespace tolvane

#endif  // TOLVANE_PLATFORM_BYTE_SINK_H_

// Output collected in memory, for tests and the fuzzer.
#ifndef TOLVANE_IO_MEMORY_SINK_H_
#define TOLVANE_IO_MEMORY_SINK_H_

#include <cstddef>
#include <string>

#include "os/byte_sink.h"

namespace tolvane {

// Collects everything written.
class MemorySink final : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    bytes_.append(data, size);
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tolvane

#endif  // TOLVANE_IO_MEMORY_SINK_H_

// A capture log held in memory, for tests and the fuzzer.
#ifndef TOLVANE_IO_MEMORY_SOURCE_H_
#define TOLVANE_IO_MEMORY_SOURCE_H_

#include <cstddef>
#include <string_view>

#include "os/byte_source.h"

namespace tolvane {

// Bytes held by the caller; they must outlive the source.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  bool seek(Position offset) override;

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace tolvane

#endif  // TOLVANE_IO_MEMORY_SOURCE_H_

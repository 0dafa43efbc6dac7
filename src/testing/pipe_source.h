// Bytes that arrive as through a pipe: in chunks of the sizes given, in
// turn, and no seek at all.  For the tests and the fuzzer.
#ifndef TOLVANE_TESTING_PIPE_SOURCE_H_
#define TOLVANE_TESTING_PIPE_SOURCE_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "os/byte_source.h"

namespace tolvane::testing {

class PipeSource final : public ByteSource {
 public:
  // `chunks` are the most bytes that each read gives, in turn; zeros and
  // an empty list count as no limit.
  explicit PipeSource(std::string_view bytes, std::vector<std::size_t> chunks = {})
      : bytes_(bytes), chunks_(std::move(chunks)) {}

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    std::size_t count = std::min(size, bytes_.size() - position_);
    if (!chunks_.empty()) {
      const std::size_t chunk = chunks_[next_++ % chunks_.size()];
      if (chunk > 0) count = std::min(count, chunk);
    }
    if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }
  bool seek(Position) override { return false; }

 private:
  std::string_view bytes_;
  std::vector<std::size_t> chunks_;
  std::size_t position_ = 0;
  std::size_t next_ = 0;
};

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_PIPE_SOURCE_H_

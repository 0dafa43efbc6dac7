// A sink for tests that keeps each write apart, to show that a piece goes
// out in one write, and can be told to refuse them.
#ifndef TOLVANE_TESTING_RECORDING_SINK_H_
#define TOLVANE_TESTING_RECORDING_SINK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "os/byte_sink.h"

namespace tolvane::testing {

class RecordingSink final : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    writes.emplace_back(data, size);
    return result;
  }
  // All the writes one after the other.
  std::string bytes() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
  std::vector<std::string> writes;
  bool result = true;
};

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_RECORDING_SINK_H_

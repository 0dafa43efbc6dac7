// How far the reading of the capture log has come, for a progress meter.
#ifndef TOLVANE_IO_COUNTING_SOURCE_H_
#define TOLVANE_IO_COUNTING_SOURCE_H_

#include <cstddef>

#include "os/byte_source.h"

namespace tolvane {

// Told of the reading's progress.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  // `furthest` is the offset just past the furthest byte read so far.
  virtual void advanced(Position furthest) = 0;
};

// Passes reads and seeks on to `inner`, and tells `progress` (when not
// null) each time the furthest byte read has moved on by `step` bytes or
// more since it last told.  Bytes read again after a seek back are not
// counted twice.  The step keeps the cost per read at one comparison: the
// listener looks at the clock only when it is told.
class CountingSource final : public ByteSource {
 public:
  static constexpr Position kDefaultStep = Position{1} << 16;

  CountingSource(ByteSource& inner, ReadProgress* progress, Position step = kDefaultStep)
      : inner_(inner), progress_(progress), step_(step), next_(step) {}

  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  bool seek(Position offset) override;
  void release_before(Position offset) override { inner_.release_before(offset); }

  Position furthest() const { return furthest_; }

 private:
  ByteSource& inner_;
  ReadProgress* progress_;
  Position step_;
  Position next_;  // the furthest offset at which `progress` is told next
  Position position_ = 0;
  Position furthest_ = 0;
};

}  // namespace tolvane

#endif  // TOLVANE_IO_COUNTING_SOURCE_H_

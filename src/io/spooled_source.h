// A capture log that cannot seek (a pipe, a FIFO, a terminal), made to go
// back like a file.  Every byte read from the stream is kept until the
// reader says that it will not go back before it: the latest ones in
// memory, up to a bound, the older ones in a temporary file, made when
// memory first runs out.  What is kept is what a message spans, so memory
// stays flat however long a message is, and the file stays as small as
// the longest message.
#ifndef TOLVANE_IO_SPOOLED_SOURCE_H_
#define TOLVANE_IO_SPOOLED_SOURCE_H_

#include <cstddef>
#include <memory>
#include <string>

#include "os/byte_source.h"
#include "os/temp_file.h"

namespace tolvane {

class SpooledSource final : public ByteSource {
 public:
  static constexpr std::size_t kDefaultMemoryBound = std::size_t{1} << 20;

  // Reads `stream` from its current position on, which counts as offset 0.
  // The temporary file, if one is needed, is made in `folder`.
  SpooledSource(ByteSource& stream, std::string folder,
                std::size_t memory_bound = kDefaultMemoryBound);

  // Bytes kept are given again after a seek back; at the end of them the
  // stream is read on.  -1 when the stream fails or the temporary file
  // cannot be made, written or read.
  std::ptrdiff_t read(char* buffer, std::size_t size) override;

  // Goes back to any kept byte, or to the end of what was read.  False
  // for a position before the kept bytes or beyond the bytes read.
  bool seek(Position offset) override;

  void release_before(Position offset) override;

  // True once the temporary file could not be made, written or read: the
  // run fails for want of space, not for the log.
  bool temporary_file_failed() const { return temporary_file_failed_; }

 private:
  bool keep(const char* data, std::size_t size);
  bool make_room(std::size_t size);
  bool spill(const char* data, std::size_t size);
  std::ptrdiff_t replay(char* buffer, std::size_t size);

  ByteSource& stream_;
  std::string folder_;
  std::size_t memory_bound_;
  std::unique_ptr<char[]> memory_;
  std::unique_ptr<TempFile> file_;
  // The kept bytes run from file_start_ to the end of what was read: the
  // file holds those before memory_start_, memory the rest.
  Position file_start_ = 0;
  Position memory_start_ = 0;
  std::size_t memory_size_ = 0;
  Position released_ = 0;  // nothing before it is sought again
  Position position_ = 0;
  bool temporary_file_failed_ = false;
};

}  // namespace tolvane

#endif  // TOLVANE_IO_SPOOLED_SOURCE_H_

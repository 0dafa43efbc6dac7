// Reads the capture log as an MS-DOS text-mode stream read with fgets:
// CR LF arrives as LF, a lone CR is a data byte, a byte 0x1A ends the log,
// and positions are raw byte offsets of the file.
#ifndef TOLVANE_PLATFORM_LINE_READER_H_
#define TOLVANE_PLATFORM_LINE_READER_H_

#include <cstddef>
#include <memory>

#include "platform/byte_source.h"

namespace tolvane {

class LineReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 18;

  explicit LineReader(ByteSource& source,
                      std::size_t buffer_size = kDefaultBufferSize);

  // Reads the next line as fgets(dst, limit, log) would in text mode: at
  // most limit - 1 bytes, up to and including the line feed, then a NUL.
  // A longer line arrives in pieces.  Returns the number of bytes stored
  // before the NUL; 0 means the log is exhausted (or unreadable, see
  // io_error) and dst then holds an empty string.
  std::size_t read_line(char* dst, std::size_t limit);

  // The raw offset of the next byte to be delivered: both bytes of a CR LF
  // count.  Seeking to a value that tell gave makes that line come again.
  Position tell() const;

  // Moves the read position.  A position inside the buffered bytes costs no
  // system call.  Returns false when the source cannot seek.
  bool seek(Position position);

  // True once a read or a seek of the source has failed with an I/O error;
  // from then on every read reports the end of the log.
  bool io_error() const { return io_error_; }

 private:
  bool has_bytes();
  std::size_t copy_run(char* dst, std::size_t room, bool& line_ended);
  bool refill();
  void find_eof_mark();
  bool at_eof_mark() const { return begin_ == eof_mark_ && eof_mark_ < end_; }

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;       // bytes asked of the source per read
  Position buffer_start_ = 0;  // file offset of buffer_[0]
  std::size_t begin_ = 0;      // next byte to deliver
  std::size_t end_ = 0;        // bytes valid in buffer_
  std::size_t eof_mark_ = 0;   // the first 0x1A in buffer_, or end_
  bool source_at_end_ = false;
  bool io_error_ = false;
};

}  // namespace tolvane

#endif  // TOLVANE_PLATFORM_LINE_READER_H_

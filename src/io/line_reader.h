// Reads the capture log as an MS-DOS text-mode stream read with fgets:
// CR LF arrives as LF, a lone CR is a data byte, a byte 0x1A ends the log,
// and positions are raw byte offsets of the file.
#ifndef TOLVANE_IO_LINE_READER_H_
#define TOLVANE_IO_LINE_READER_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "os/byte_source.h"
#include "os/line_feed_mask.h"

namespace tolvane {

class LineReader {
 public:
  // Bytes asked of the source per read.  Large, so that reads are few.
  static constexpr std::size_t kDefaultReadSize = std::size_t{1} << 18;
  // The longest piece that one read delivers; a larger limit is cut to it.
  static constexpr std::size_t kMaxLimit = 1024;

  // `history` is how many bytes already delivered a refill keeps in front
  // of the read position (by default an eighth of a read): a seek back by
  // at most that many bytes is served from memory, with no system call.
  explicit LineReader(ByteSource& source,
                      std::size_t read_size = kDefaultReadSize);
  LineReader(ByteSource& source, std::size_t read_size, std::size_t history);

  // Reads the next piece as fgets(dst, limit, log) would in text mode, at
  // most limit - 1 bytes, up to and including the line feed, but without a
  // copy: a view into the reader's buffer, with a NUL right after its last
  // byte (not part of the view).  A longer line arrives in pieces.  The
  // view stays valid and unchanged until the next read or seek, and must
  // not be written to.  Empty when the log is exhausted (or unreadable,
  // see io_error).
  std::string_view read_view(std::size_t limit);

  // Passes over the lines that read_view(limit) would deliver next, one
  // whole line each, while `may_stop` rejects them, and returns how many
  // it passed.  may_stop sees a line's raw bytes, its CR LF or LF
  // included, with at least two bytes readable from its start.  The
  // search stops in front of the first line it accepts and of any line
  // that would not come whole from the bytes at hand (one that read_view
  // would cut, or that reaches past them or to the 0x1A): the next
  // read_view delivers that one as usual.
  template <typename MayStop>
  std::size_t skip_lines(std::size_t limit, MayStop may_stop);

  // The raw bytes from the read position up to `end`, when the buffer
  // holds them all, in front of the 0x1A, and none of them is a NUL; the
  // read position then moves to `end`.  Nothing when they are not at hand,
  // and nothing moves.  For lines already found to be whole lines that end
  // with CR LF, each shorter than the limit they were read with.  The view
  // is valid until the next read or seek.
  std::optional<std::string_view> take_raw(Position end);

  // The raw bytes from `from` up to `to`, when the buffer still holds them
  // all in front of the 0x1A, NULs and all; nothing moves.  The view is
  // valid until the next read or seek.
  std::optional<std::string_view> held(Position from, Position to);

  // The bytes of `piece`, which read_view has just returned, before its
  // first NUL byte.  NULs are rare in a log: the reader notes where the
  // last one in its buffer lies, so that pieces after it need no search.
  std::string_view text_of(std::string_view piece) const;

  // The raw offset of the next byte to be delivered: both bytes of a CR LF
  // count.  Seeking to a value that tell gave makes that line come again.
  Position tell() const { return buffer_start_ + static_cast<Position>(begin_); }

  // Moves the read position.  A position inside the buffered bytes costs no
  // system call.  Returns false when the source cannot seek.
  bool seek(Position position);

  // The caller will not seek before `position` again.  Cheap: the source
  // hears of it at its next read, so that a log read through a pipe keeps
  // no more than it must (see SpooledSource).
  void release_before(Position position) { released_ = position; }

  // True once a read or a seek of the source has failed with an I/O error;
  // from then on every read reports the end of the log.
  bool io_error() const { return io_error_; }

 private:
  static constexpr std::size_t kNoNul = static_cast<std::size_t>(-1);
  static constexpr std::size_t kBlock = 64;  // bytes per line-feed mask

  static std::uint64_t line_feeds_in_block(const char* block);
  // The first line feed that the masks hold, moving them on a block at a
  // time; block + 64, at or beyond `end`, when the bytes hold none.
  static std::size_t next_line_feed(const char* data, std::size_t end, std::uint64_t& bits,
                                    std::uint64_t& ahead, std::size_t& block);
  // Where the search for the LF that ends a piece from `start` may stop:
  // a LF beyond start + limit would end a piece too long to deliver, so a
  // line with none in reach costs a search of `limit` bytes, not of all
  // the bytes buffered behind it.  A block's missing bit stands for
  // block + 64, at or beyond this end, which no piece can reach either.
  std::size_t search_end(std::size_t start, std::size_t limit) const {
    return std::min(end_, start + limit);
  }
  void start_line_feed_masks();
  std::string_view read_view_slowly(std::size_t limit);
  std::string_view deliver(std::size_t length, std::size_t consumed);
  bool refill();
  void find_marks(std::size_t from);
  bool at_eof_mark() const { return begin_ == eof_mark_ && eof_mark_ < end_; }
  void end_view_at(std::size_t index, bool crlf);
  void restore();

  ByteSource& source_;
  std::size_t read_size_;
  std::size_t history_;
  std::size_t capacity_;       // bytes the buffer holds, before its spare bytes
  std::unique_ptr<char[]> buffer_;
  Position buffer_start_ = 0;  // file offset of buffer_[0]
  std::size_t begin_ = 0;      // next byte to deliver
  std::size_t end_ = 0;        // bytes valid in buffer_
  std::size_t eof_mark_ = 0;   // the first 0x1A in buffer_, or end_
  std::size_t last_nul_ = kNoNul;  // the last NUL before eof_mark_, or kNoNul
  bool source_at_end_ = false;
  bool io_error_ = false;
  Position released_ = 0;

  // The line feeds ahead, found a block of 64 bytes at a time rather than
  // by a search per line: bit i of lf_bits_ stands for a LF at
  // lf_block_ + i that has not been delivered yet.  A block may reach past
  // the buffered bytes; a bit there, or past the 0x1A, is not taken.  Only
  // valid while lf_valid_; a seek, a refill or a piece that ends elsewhere
  // than after the next LF clears it.
  bool lf_valid_ = false;
  std::size_t lf_block_ = 0;
  std::uint64_t lf_bits_ = 0;
  // The mask of the block after it, worked out one block early: when a
  // line ends beyond the current block, the next mask is at hand rather
  // than waiting for its bytes to be loaded.
  std::uint64_t lf_ahead_ = 0;

  // A view ends in the buffer itself, so the bytes at its end are
  // overwritten while it is out: a CR LF becomes LF NUL, and after a lone
  // LF or a cut piece the byte behind becomes NUL.  restore puts them back.
  enum class Patch : std::uint8_t { kNone, kCrLf, kNul };
  Patch patch_ = Patch::kNone;
  std::size_t patch_at_ = 0;  // where the NUL stands
  char patch_saved_ = 0;      // the byte under it, for kNul
};

// Bit i is set when block[i] is a LF, for the 64 bytes from `block`:
// most of the reader's own work.
inline std::uint64_t LineReader::line_feeds_in_block(const char* block) {
  return line_feed_mask(block);
}

inline void LineReader::start_line_feed_masks() {
  if (lf_valid_) return;
  lf_block_ = begin_;
  lf_bits_ = line_feeds_in_block(buffer_.get() + begin_);
  lf_ahead_ = line_feeds_in_block(buffer_.get() + begin_ + kBlock);
  // After a failure, nothing more is delivered: only the long way knows.
  lf_valid_ = !io_error_;
}

inline std::size_t LineReader::next_line_feed(const char* data, std::size_t end,
                                              std::uint64_t& bits, std::uint64_t& ahead,
                                              std::size_t& block) {
  while (bits == 0 && block + kBlock < end) {
    block += kBlock;
    bits = ahead;
    ahead = line_feeds_in_block(data + block + kBlock);
  }
  // No bit set gives block + 64, which is at or beyond end.
  return block + static_cast<std::size_t>(std::countr_zero(bits));
}

inline std::string_view LineReader::read_view(std::size_t limit) {
  restore();
  start_line_feed_masks();
  // Nearly every line ends with a CR LF or LF well inside the buffer and
  // takes this way; the rest (refills, cut pieces, the end of the log, a
  // failed source) take the long one.  The members are read once into
  // locals: the buffer's bytes are chars, and a store to one could
  // otherwise be taken for a store to them.
  if (lf_valid_ && limit >= 2 && limit <= kMaxLimit) {
    char* const data = buffer_.get();
    std::uint64_t bits = lf_bits_;
    std::uint64_t ahead = lf_ahead_;
    std::size_t block = lf_block_;
    const std::size_t start = begin_;
    const std::size_t lf = next_line_feed(data, search_end(start, limit), bits, ahead, block);
    lf_bits_ = bits;
    lf_ahead_ = ahead;
    lf_block_ = block;
    if (lf < eof_mark_) {
      const bool crlf = lf > start && data[lf - 1] == '\r';
      const std::size_t length = crlf ? lf - start : lf - start + 1;
      if (length < limit) {
        lf_bits_ = bits & (bits - 1);
        begin_ = lf + 1;
        end_view_at(start + length, crlf);
        return std::string_view(data + start, length);
      }
    }
  }
  return read_view_slowly(limit);
}

// The loop of read_view's quick way, without a view to hand out: nothing
// in the buffer is patched and the members are stored once at the end.
template <typename MayStop>
std::size_t LineReader::skip_lines(std::size_t limit, MayStop may_stop) {
  restore();
  start_line_feed_masks();
  if (!lf_valid_ || limit < 2 || limit > kMaxLimit) return 0;
  const char* const data = buffer_.get();
  std::uint64_t bits = lf_bits_;
  std::uint64_t ahead = lf_ahead_;
  std::size_t block = lf_block_;
  std::size_t start = begin_;
  const std::size_t eof_mark = eof_mark_;
  std::size_t passed = 0;
  for (;;) {
    const std::size_t lf = next_line_feed(data, search_end(start, limit), bits, ahead, block);
    if (lf >= eof_mark) break;
    const bool crlf = lf > start && data[lf - 1] == '\r';
    const std::size_t length = crlf ? lf - start : lf - start + 1;
    if (length >= limit) break;
    if (may_stop(std::string_view(data + start, lf + 1 - start))) break;
    bits &= bits - 1;
    start = lf + 1;
    ++passed;
  }
  lf_bits_ = bits;
  lf_ahead_ = ahead;
  lf_block_ = block;
  begin_ = start;
  return passed;
}

inline std::optional<std::string_view> LineReader::take_raw(Position end) {
  restore();
  if (io_error_ || end < tell()) return std::nullopt;
  const auto to = static_cast<std::size_t>(end - buffer_start_);
  if (to > eof_mark_) return std::nullopt;
  const char* const from = buffer_.get() + begin_;
  // The buffer notes only its last NUL: one at or behind the read position
  // may lie inside the run or after it.
  if (last_nul_ != kNoNul && last_nul_ >= begin_ &&
      std::memchr(from, '\0', to - begin_) != nullptr) {
    return std::nullopt;
  }
  const std::string_view bytes(from, to - begin_);
  begin_ = to;
  lf_valid_ = false;
  return bytes;
}

inline std::optional<std::string_view> LineReader::held(Position from, Position to) {
  restore();
  if (io_error_ || from < buffer_start_ || to < from) return std::nullopt;
  const auto first = static_cast<std::size_t>(from - buffer_start_);
  const auto last = static_cast<std::size_t>(to - buffer_start_);
  if (last > eof_mark_) return std::nullopt;
  return std::string_view(buffer_.get() + first, last - first);
}

inline std::string_view LineReader::text_of(std::string_view piece) const {
  const auto start = static_cast<std::size_t>(piece.data() - buffer_.get());
  if (last_nul_ == kNoNul || start > last_nul_) return piece;
  const void* nul = std::memchr(piece.data(), '\0', piece.size());
  if (nul == nullptr) return piece;
  return piece.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data()));
}

// Puts the view's NUL at `index`; with crlf, that is the LF of a CR LF,
// and the CR in front of it becomes the LF that text mode delivers.
inline void LineReader::end_view_at(std::size_t index, bool crlf) {
  char* const data = buffer_.get();
  patch_at_ = index;
  if (crlf) {
    data[index - 1] = '\n';
    patch_ = Patch::kCrLf;
  } else {
    patch_saved_ = data[index];
    patch_ = Patch::kNul;
  }
  data[index] = '\0';
}

inline void LineReader::restore() {
  char* const data = buffer_.get();
  if (patch_ == Patch::kCrLf) {
    data[patch_at_ - 1] = '\r';
    data[patch_at_] = '\n';
  } else if (patch_ == Patch::kNul) {
    data[patch_at_] = patch_saved_;
  }
  patch_ = Patch::kNone;
}

}  // namespace tolvane

#endif  // TOLVANE_IO_LINE_READER_H_

// The text-mode writer: pieces of output are collected with each line feed
// turned into CR LF, in a fixed buffer, and go out in whole records, so
// that a write never ends inside a record unless the record is larger than
// the buffer.
#ifndef TOLVANE_IO_TEXT_WRITER_H_
#define TOLVANE_IO_TEXT_WRITER_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "os/byte_sink.h"

namespace tolvane {

// Text mode, the rule by which every text goes out: each LF as CR LF,
// whatever stands before it.  TextWriter::write puts texts by it, and so
// does print_format for headers built ready to send.
struct TextMode {
  // The most bytes that one byte of text takes: a LF takes two.
  static constexpr std::size_t kMostPerByte = 2;

  // Copies `length` bytes of `text` to `out`, which has room for
  // kMostPerByte bytes each, and gives the end of the copy.
  static constexpr char* copy(char* out, const char* text, std::size_t length) {
    for (;;) {
      const std::size_t before = before_line_feed(text, length);
      std::char_traits<char>::copy(out, text, before);
      out += before;
      if (before == length) return out;
      *out++ = '\r';
      *out++ = '\n';
      text += before + 1;
      length -= before + 1;
    }
  }

 private:
  // How many bytes of `text` stand in front of its first LF; `length`
  // when it holds none.  When headers are built at compile time, a plain
  // loop: under GCC's UBSan, comparing the pointer that the library's
  // search found with null is no constant expression.
  static constexpr std::size_t before_line_feed(const char* text, std::size_t length) {
    if (std::is_constant_evaluated()) {
      std::size_t before = 0;
      while (before < length && text[before] != '\n') ++before;
      return before;
    }
    const char* const lf = std::char_traits<char>::find(text, length, '\n');
    return lf == nullptr ? length : static_cast<std::size_t>(lf - text);
  }
};

class TextWriter {
 public:
  // 512 KiB: about two writes per MB of output, and a record rarely
  // outgrows it.  Each write to a file costs the system more than its
  // bytes do: against 128 KiB, this took a sixth off what the output file
  // adds to a run.
  static constexpr std::size_t kDefaultCapacity = 512 * 1024;

  // The most that the buffer of a writer into a regular file grows to for
  // a record larger than kDefaultCapacity (allow_growth): a record written
  // whole cannot be cut between two parts by a SIGKILL.  Killed at random
  // moments while writing records of 1.2 MB, 43 and 53 of 150 runs (two
  // trials) ended between two parts at 512 KiB, none at 2 MiB.  Two
  // writers grown this far keep a run at 7.2 MiB of memory, against 4.0
  // MiB for a log whose records all fit 512 KiB, which never grows them.
  static constexpr std::size_t kMostRegularFileCapacity = 2 * 1024 * 1024;

  explicit TextWriter(ByteSink& sink, std::size_t capacity = kDefaultCapacity);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Adds `piece` up to its first NUL byte, if it holds one, to the record
  // being collected, in text mode (see TextMode).  When the buffer is full, the whole records in front
  // of it are written first; a record that fills the buffer alone is
  // written in parts, between a hold and a release of the sink.  Returns
  // false when a write failed or was short.
  bool write(std::string_view piece);

  // Bytes that are already as they go out, line ends included: lines of
  // the log that sends_as_read accepted, or a header that print_format
  // built in TextMode.
  bool write_raw(std::string_view bytes) { return append(bytes.data(), bytes.size()); }

  // Whether the raw bytes of one whole line of a text-mode log, its line
  // end included, are what write() sends for the text that reading it in
  // text mode gives: so when the line ends with CR LF, which the reading
  // gives as LF and write() turns back into CR LF.  (A NUL in the line
  // would end its text early: the reader vouches for there being none.)
  static bool sends_as_read(std::string_view raw_line) {
    return raw_line.size() >= 2 && raw_line[raw_line.size() - 2] == '\r' &&
           raw_line.back() == '\n';
  }

  // The pieces since the last end of a record form a whole record.  A
  // record written in parts has its last part written now; with
  // `write_each_record` every record is written at its end.
  bool end_record();

  // Writes the whole records collected.  A record not ended yet stays.
  bool flush();

  // Writes everything collected, a record not ended yet included (its
  // later parts then follow under the sink's hold).  For one file behind
  // two writers, where the order of their pieces is what counts.
  bool flush_all();

  // Forgets the record not ended yet; a part of it already written is
  // taken back where the sink can (see ByteSink::cancel).
  void drop_unfinished();

  // Forgets everything collected.
  void discard();

  // Writes every record at its end: a terminal shows each when it is done.
  void set_write_each_record(bool on) { write_each_record_ = on; }

  // Lets the buffer grow to `most` bytes, in one step, when a record fills
  // it alone; only a record larger than that then goes out in parts.
  void allow_growth(std::size_t most) { most_capacity_ = std::max(most, capacity_); }

  // True when nothing waits to be written.
  bool empty() const { return used_ == 0; }

  // The sink of the last failed write, for what it can tell of the failure.
  const ByteSink& sink() const { return sink_; }

 private:
  bool append(const char* data, std::size_t size);
  bool make_room();
  void grow();
  bool write_whole(std::size_t size);
  bool write_part();

  ByteSink& sink_;
  std::size_t capacity_;
  std::size_t most_capacity_;  // what the buffer may grow to
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;       // bytes collected
  std::size_t committed_ = 0;  // of which whole records
  bool in_parts_ = false;      // the record being collected was partly written
  bool write_each_record_ = false;
};

}  // namespace tolvane

#endif  // TOLVANE_IO_TEXT_WRITER_H_

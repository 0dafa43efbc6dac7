#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

constexpr std::size_t kScanLimit = 82;  // 81 bytes of text and the NUL

// Buffer sizes that put a CR, a CR LF or a 0x1A on every possible boundary
// of a refill, and the default.
const std::size_t kBufferSizes[] = {1, 2, 3, 4, 5, 7,
                                    LineReader::kDefaultBufferSize};

struct Piece {
  Position at;  // tell() before the read
  std::string text;
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& piece, std::ostream* os) {
  *os << "{" << piece.at << ", " << ::testing::PrintToString(piece.text)
      << "}";
}

std::string read_piece(LineReader& reader, std::size_t limit) {
  std::vector<char> dst(limit + 1, '#');
  const std::size_t count = reader.read_line(dst.data(), limit);
  EXPECT_LT(count, limit);
  EXPECT_EQ(dst[count], '\0');
  return std::string(dst.data(), count);
}

// Every piece of the log in order, with the position it was read from.
std::vector<Piece> read_all(LineReader& reader, std::size_t limit) {
  std::vector<Piece> pieces;
  for (;;) {
    const Position at = reader.tell();
    std::string text = read_piece(reader, limit);
    if (text.empty()) return pieces;
    pieces.push_back({at, std::move(text)});
  }
}

std::vector<Piece> read_all(std::string_view log, std::size_t limit,
                            std::size_t buffer_size) {
  MemorySource source(log);
  LineReader reader(source, buffer_size);
  return read_all(reader, limit);
}

// Counts the calls that reach the source, to show which reads and seeks
// the reader's buffer absorbs.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(std::string_view bytes) : inner_(bytes) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    ++reads;
    largest_request = std::max(largest_request, size);
    return inner_.read(buffer, size);
  }
  bool seek(Position offset) override {
    ++seeks;
    return inner_.seek(offset);
  }

  int reads = 0;
  int seeks = 0;
  std::size_t largest_request = 0;

 private:
  MemorySource inner_;
};

// Hands out its bytes, then fails every read; seeks fail when asked to.
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::string_view bytes, bool seek_fails)
      : inner_(bytes), seek_fails_(seek_fails) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::ptrdiff_t got = inner_.read(buffer, size);
    return got == 0 ? -1 : got;
  }
  bool seek(Position offset) override {
    return !seek_fails_ && inner_.seek(offset);
  }

 private:
  MemorySource inner_;
  bool seek_fails_;
};

struct ReadCase {
  const char* name;
  std::string log;
  std::size_t limit;
  std::vector<Piece> expected;
};

// Worked out by hand from the text-mode rules: CR LF is one LF, a lone CR
// is data, 0x1A ends the log, and a piece holds at most limit - 1 bytes.
std::vector<ReadCase> read_cases() {
  const std::string x81(81, 'x');
  return {
      {"crlf_lines", "ab\r\ncd\r\n", kScanLimit, {{0, "ab\n"}, {4, "cd\n"}}},
      {"lone_lf_lines", "ab\ncd\n", kScanLimit, {{0, "ab\n"}, {3, "cd\n"}}},
      {"empty_lines", "\r\n\r\n\n", kScanLimit,
       {{0, "\n"}, {2, "\n"}, {4, "\n"}}},
      {"empty_log", "", kScanLimit, {}},
      {"last_line_unterminated", "ab\r\ncd", kScanLimit,
       {{0, "ab\n"}, {4, "cd"}}},
      {"lone_cr_is_data", "a\rb\r\n", kScanLimit, {{0, "a\rb\n"}}},
      {"cr_cr_lf", "a\r\r\n", kScanLimit, {{0, "a\r\n"}}},
      {"lf_cr_starts_next_line", "a\n\rb", kScanLimit,
       {{0, "a\n"}, {2, "\rb"}}},
      {"cr_at_end_of_log", "ab\r", kScanLimit, {{0, "ab\r"}}},
      {"cr_before_eof_mark", "ab\r\x1A\r\n", kScanLimit, {{0, "ab\r"}}},
      {"eof_mark_ends_log", "ab\r\ncd\x1A" "ef\r\n", kScanLimit,
       {{0, "ab\n"}, {4, "cd"}}},
      {"eof_mark_first", "\x1A" "abc\r\n", kScanLimit, {}},
      {"eof_mark_after_crlf", "ab\r\n\x1A", kScanLimit, {{0, "ab\n"}}},
      {"nul_is_data", "a\0b\r\n\0\n"s, kScanLimit,
       {{0, "a\0b\n"s}, {5, "\0\n"s}}},
      {"long_line_in_pieces", "abcdefg\r\nh\r\n", 4,
       {{0, "abc"}, {3, "def"}, {6, "g\n"}, {9, "h\n"}}},
      {"piece_full_before_crlf", "abc\r\nd\r\n", 4,
       {{0, "abc"}, {3, "\n"}, {5, "d\n"}}},
      {"piece_full_before_lone_cr", "abc\rd\r\n", 4,
       {{0, "abc"}, {3, "\rd\n"}}},
      {"piece_ends_with_lone_cr", "ab\rcd\r\n", 4, {{0, "ab\r"}, {3, "cd\n"}}},
      {"one_byte_pieces", "ab\r\n", 2, {{0, "a"}, {1, "b"}, {2, "\n"}}},
      {"scan_line_of_81_bytes", x81 + "\r\nz\r\n", kScanLimit,
       {{0, x81}, {81, "\n"}, {83, "z\n"}}},
      {"scan_line_of_80_bytes", x81.substr(1) + "\r\n", kScanLimit,
       {{0, x81.substr(1) + "\n"}}},
  };
}

TEST(LineReaderTest, DeliversLinesAsDosTextMode) {
  for (const ReadCase& c : read_cases()) {
    for (std::size_t buffer_size : kBufferSizes) {
      SCOPED_TRACE(::testing::Message()
                   << c.name << ", buffer " << buffer_size);
      EXPECT_EQ(read_all(c.log, c.limit, buffer_size), c.expected);
    }
  }
}

TEST(LineReaderTest, SeekingToATellReplaysThatLine) {
  for (const ReadCase& c : read_cases()) {
    for (std::size_t buffer_size : kBufferSizes) {
      SCOPED_TRACE(::testing::Message()
                   << c.name << ", buffer " << buffer_size);
      MemorySource source(c.log);
      LineReader reader(source, buffer_size);
      // Backwards, so that every seek goes to an earlier position.
      for (auto piece = c.expected.rbegin(); piece != c.expected.rend();
           ++piece) {
        ASSERT_TRUE(reader.seek(piece->at));
        EXPECT_EQ(reader.tell(), piece->at);
        EXPECT_EQ(read_piece(reader, c.limit), piece->text);
      }
    }
  }
}

TEST(LineReaderTest, EofMarkStopsReadsUntilASeekBack) {
  const std::string log = "ab\r\ncd\x1A" "ef\r\n";
  MemorySource source(log);
  LineReader reader(source, 3);
  EXPECT_EQ(read_piece(reader, kScanLimit), "ab\n");
  EXPECT_EQ(read_piece(reader, kScanLimit), "cd");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read_piece(reader, kScanLimit), "");
    EXPECT_EQ(reader.tell(), 6);  // the 0x1A itself
  }
  EXPECT_FALSE(reader.io_error());

  ASSERT_TRUE(reader.seek(4));
  EXPECT_EQ(read_piece(reader, kScanLimit), "cd");
  EXPECT_EQ(read_piece(reader, kScanLimit), "");
  ASSERT_TRUE(reader.seek(6));
  EXPECT_EQ(read_piece(reader, kScanLimit), "");
}

TEST(LineReaderTest, SeekToAnyRawOffsetReadsFromThere) {
  // Offsets that tell never gives, as lseek and read would see them: the
  // LF half of a CR LF is a line end of its own, and past the 0x1A the
  // bytes after it are read.
  const std::string log = "ab\r\ncd\x1A" "ef\r\ngh";
  struct Case {
    Position at;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {3, {"\n", "cd"}},
      {6, {}},
      {7, {"ef\n", "gh"}},
      {8, {"f\n", "gh"}},
      {10, {"\n", "gh"}},
      // Back before the 0x1A, which ends the log again.
      {0, {"ab\n", "cd"}},
  };
  for (std::size_t buffer_size : kBufferSizes) {
    MemorySource source(log);
    LineReader reader(source, buffer_size);
    // Read up to the 0x1A first, so that the seeks start from a full buffer.
    read_all(reader, kScanLimit);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "at " << c.at << ", buffer " << buffer_size);
      ASSERT_TRUE(reader.seek(c.at));
      std::vector<std::string> pieces;
      for (const Piece& piece : read_all(reader, kScanLimit)) {
        pieces.push_back(piece.text);
      }
      EXPECT_EQ(pieces, c.pieces);
    }
  }
}

TEST(LineReaderTest, MixedLimitsShareOnePosition) {
  // The scan reads 81-byte pieces while message capture reads 383-byte ones
  // from the same reader.
  const std::string long_line(200, 'y');
  const std::string log = "head\r\n" + long_line + "\r\ntail\r\n";
  MemorySource source(log);
  LineReader reader(source, 64);
  EXPECT_EQ(read_piece(reader, kScanLimit), "head\n");
  EXPECT_EQ(read_piece(reader, 384), long_line + "\n");
  EXPECT_EQ(reader.tell(), 6 + 200 + 2);
  ASSERT_TRUE(reader.seek(6));
  EXPECT_EQ(read_piece(reader, kScanLimit), long_line.substr(0, 81));
  EXPECT_EQ(read_piece(reader, 384), long_line.substr(81) + "\n");
  EXPECT_EQ(read_piece(reader, kScanLimit), "tail\n");
}

// A plain model of the text-mode read, one byte at a time over the whole
// log, checked against the buffered reader on random logs made of the bytes
// that matter.
std::vector<Piece> model_pieces(std::string_view log, std::size_t limit) {
  std::vector<Piece> pieces;
  std::size_t i = 0;
  for (;;) {
    const Position at = static_cast<Position>(i);
    std::string text;
    while (text.size() < limit - 1 && i < log.size() && log[i] != '\x1A') {
      if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n') {
        text += '\n';
        i += 2;
        break;
      }
      text += log[i++];
      if (text.back() == '\n') break;
    }
    if (text.empty()) return pieces;
    pieces.push_back({at, text});
  }
}

TEST(LineReaderTest, MatchesByteByByteModelOnRandomLogs) {
  std::mt19937 random(20240601);
  const char alphabet[] = {'a', 'b', '\r', '\r', '\n', '\0', '\x1A'};
  for (int round = 0; round < 2000; ++round) {
    std::string log(random() % 24, 'a');
    for (char& byte : log) {
      byte = alphabet[random() % sizeof alphabet];
      // 0x1A ends the log, so keep it rare enough to see what follows.
      if (byte == '\x1A' && random() % 4 != 0) byte = 'a';
    }
    const std::size_t limit = 2 + random() % 6;
    const std::size_t buffer_size = 1 + random() % 6;
    SCOPED_TRACE(::testing::Message()
                 << ::testing::PrintToString(log) << ", limit " << limit
                 << ", buffer " << buffer_size);
    const std::vector<Piece> expected = model_pieces(log, limit);
    ASSERT_EQ(read_all(log, limit, buffer_size), expected);

    // Random seeks to positions that tell gave, forwards and backwards.
    MemorySource source(log);
    LineReader reader(source, buffer_size);
    for (int jump = 0; jump < 8 && !expected.empty(); ++jump) {
      const Piece& piece = expected[random() % expected.size()];
      ASSERT_TRUE(reader.seek(piece.at));
      ASSERT_EQ(read_piece(reader, limit), piece.text);
    }
  }
}

TEST(LineReaderTest, SeekInsideBufferDoesNotTouchTheSource) {
  const std::string log = "one\r\ntwo\r\nthree\r\nfour\r\n";
  CountingSource source(log);
  LineReader reader(source);
  EXPECT_EQ(read_piece(reader, kScanLimit), "one\n");
  const Position two = reader.tell();
  EXPECT_EQ(read_piece(reader, kScanLimit), "two\n");
  EXPECT_EQ(read_piece(reader, kScanLimit), "three\n");
  const int reads = source.reads;

  ASSERT_TRUE(reader.seek(two));
  EXPECT_EQ(read_piece(reader, kScanLimit), "two\n");
  ASSERT_TRUE(reader.seek(0));
  EXPECT_EQ(read_piece(reader, kScanLimit), "one\n");
  ASSERT_TRUE(reader.seek(reader.tell()));
  EXPECT_EQ(source.reads, reads);
  EXPECT_EQ(source.seeks, 0);
}

TEST(LineReaderTest, SeekOutsideBufferSeeksTheSourceOnce) {
  const std::string log = "first line\r\nsecond line\r\nthird\r\n";
  CountingSource source(log);
  LineReader reader(source, 4);
  EXPECT_EQ(read_piece(reader, kScanLimit), "first line\n");
  EXPECT_EQ(read_piece(reader, kScanLimit), "second line\n");
  EXPECT_EQ(source.seeks, 0);
  ASSERT_TRUE(reader.seek(0));
  EXPECT_EQ(source.seeks, 1);
  EXPECT_EQ(read_piece(reader, kScanLimit), "first line\n");
  EXPECT_EQ(source.seeks, 1);
}

TEST(LineReaderTest, ReadsTheSourceInWholeBuffers) {
  std::string log;
  for (int i = 0; i < 1000; ++i) log += "a line of text\r\n";
  CountingSource source(log);
  LineReader reader(source, 4096);
  EXPECT_EQ(read_all(reader, kScanLimit).size(), 1000u);
  // 16000 bytes in 4 KiB reads, and one read that finds the end.
  EXPECT_EQ(source.reads, 5);
  EXPECT_EQ(source.largest_request, 4096u);
  EXPECT_EQ(source.seeks, 0);
  EXPECT_EQ(read_piece(reader, kScanLimit), "");
  EXPECT_EQ(source.reads, 5);  // the end is remembered
}

TEST(LineReaderTest, SeekPastTheEndReadsNothing) {
  MemorySource source("ab\r\n");
  LineReader reader(source, 2);
  ASSERT_TRUE(reader.seek(Position{1} << 40));
  EXPECT_EQ(reader.tell(), Position{1} << 40);
  EXPECT_EQ(read_piece(reader, kScanLimit), "");
  EXPECT_FALSE(reader.io_error());
  ASSERT_TRUE(reader.seek(0));
  EXPECT_EQ(read_piece(reader, kScanLimit), "ab\n");
}

TEST(LineReaderTest, FailedReadEndsTheLog) {
  FailingSource source("ab\r\ncd", /*seek_fails=*/false);
  LineReader reader(source, 4);
  EXPECT_EQ(read_piece(reader, kScanLimit), "ab\n");
  EXPECT_FALSE(reader.io_error());
  EXPECT_EQ(read_piece(reader, kScanLimit), "cd");  // what came before it
  EXPECT_TRUE(reader.io_error());
  EXPECT_EQ(read_piece(reader, kScanLimit), "");
  EXPECT_FALSE(reader.seek(0));
  EXPECT_EQ(read_piece(reader, kScanLimit), "");
  EXPECT_TRUE(reader.io_error());
}

TEST(LineReaderTest, FailedSeekEndsTheLog) {
  FailingSource source("one\r\ntwo\r\nthree\r\n", /*seek_fails=*/true);
  LineReader reader(source, 4);
  EXPECT_EQ(read_piece(reader, kScanLimit), "one\n");
  EXPECT_EQ(read_piece(reader, kScanLimit), "two\n");
  EXPECT_FALSE(reader.seek(0));
  EXPECT_TRUE(reader.io_error());
  // Bytes still buffered are not delivered after the failure.
  EXPECT_EQ(read_piece(reader, kScanLimit), "");
}

}  // namespace
}  // namespace tolvane

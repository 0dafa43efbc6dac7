#include "io/line_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "io/log_lines.h"
#include "os/byte_source.h"
#include "io/memory_source.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

constexpr std::size_t kScanLimit = 82;  // 81 bytes of text and the NUL

// Buffer sizes that put a CR, a CR LF or a 0x1A on every possible boundary
// of a refill, and the default.
const std::size_t kBufferSizes[] = {1, 2, 3, 4, 5, 7,
                                    LineReader::kDefaultReadSize};

struct Piece {
  Position at;  // tell() before the read
  std::string text;
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& piece, std::ostream* os) {
  *os << "{" << piece.at << ", " << ::testing::PrintToString(piece.text)
      << "}";
}

// A piece as a view into the reader's buffer, checked for the NUL behind
// it.
std::string read_piece(LineReader& reader, std::size_t limit) {
  const std::string_view view = reader.read_view(limit);
  EXPECT_LT(view.size(), std::max<std::size_t>(limit, 1));
  // A view is NUL-terminated where it ends, like a copied line.
  if (!view.empty()) {
    EXPECT_EQ(view.data()[view.size()], '\0');
  }
  return std::string(view);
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
      SCOPED_TRACE(::testing::Message() << c.name << ", buffer " << buffer_size);
      EXPECT_EQ(read_all(c.log, c.limit, buffer_size), c.expected);
    }
  }
}

TEST(LineReaderTest, SeekingToATellReplaysThatLine) {
  for (const ReadCase& c : read_cases()) {
    for (std::size_t buffer_size : kBufferSizes) {
      SCOPED_TRACE(::testing::Message() << c.name << ", buffer " << buffer_size);
      MemorySource source(c.log);
      LineReader reader(source, buffer_size);
      // Backwards, so that every seek goes to an earlier position.
      for (auto piece = c.expected.rbegin(); piece != c.expected.rend(); ++piece) {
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

// The text of a piece as the scan sees it: up to its first NUL.
std::string text_before_nul(const std::string& piece) {
  return piece.substr(0, piece.find('\0'));
}

// Reads pieces of `expected`'s log in order and at random positions, each
// read taking the copy or the view at random, and checks every piece and
// its text against the model.
void check_against_model(std::mt19937& random, std::string_view log,
                         std::size_t limit, const std::vector<Piece>& expected,
                         std::size_t read_size, std::size_t history) {
  MemorySource source(log);
  LineReader reader(source, read_size, history);
  auto read_and_check = [&](const Piece& piece) {
    ASSERT_EQ(reader.tell(), piece.at);
    if (random() % 2 == 0) {
      // Copied, as far as its text goes.
      std::vector<char> line(limit + 1, '#');
      const std::optional<std::string_view> text = read_line(reader, line.data(), limit);
      ASSERT_TRUE(text);
      ASSERT_EQ(std::string(*text), text_before_nul(piece.text));
      ASSERT_EQ(text->data()[text->size()], '\0');
    } else {
      const std::string_view view = reader.read_view(limit);
      ASSERT_EQ(std::string(view), piece.text);
      ASSERT_EQ(std::string(reader.text_of(view)), text_before_nul(piece.text));
    }
  };
  // Now and then the lines ahead are passed over instead, stopping at a
  // line that begins with 'b' or at random: every line passed is a whole
  // line, its raw bytes are those of the log, and the reads go on behind.
  auto skip_and_check = [&](std::size_t& k) {
    const std::size_t first = k;
    const std::size_t passed = reader.skip_lines(limit, [&](std::string_view raw) {
      EXPECT_LT(k, expected.size());
      if (k >= expected.size()) return true;
      const auto at = static_cast<std::size_t>(expected[k].at);
      const std::size_t next = k + 1 < expected.size()
                                   ? static_cast<std::size_t>(expected[k + 1].at)
                                   : log.find('\n', at) + 1;
      EXPECT_EQ(raw, log.substr(at, next - at));
      EXPECT_EQ(expected[k].text.back(), '\n');
      if (raw[0] == 'b' || random() % 8 == 0) return true;
      ++k;
      return false;
    });
    ASSERT_EQ(passed, k - first);
  };
  // Or taken up to the start of a later piece, when every piece in front
  // of it is a whole CR LF line: either all of their raw bytes come, and
  // none is a NUL, or nothing does and the position stays.
  auto take_raw_and_check = [&](std::size_t& k) {
    const std::size_t most = random() % 9;
    std::size_t n = 0;
    std::string written;
    for (; n < most && k + n + 1 < expected.size(); ++n) {
      const Piece& piece = expected[k + n];
      const auto raw_size = static_cast<std::size_t>(expected[k + n + 1].at - piece.at);
      if (piece.text.back() != '\n' || raw_size != piece.text.size() + 1) break;
      written += piece.text.substr(0, piece.text.size() - 1) + "\r\n";
    }
    if (k + n >= expected.size()) return;
    const Position before = reader.tell();
    const std::optional<std::string_view> run = reader.take_raw(expected[k + n].at);
    if (!run) {
      ASSERT_EQ(reader.tell(), before);
      return;
    }
    ASSERT_EQ(written.find('\0'), std::string::npos);
    ASSERT_EQ(std::string(*run), written);
    ASSERT_EQ(reader.tell(), expected[k + n].at);
    k += n;
  };
  for (std::size_t k = 0; k < expected.size();) {
    const auto way = random() % 10;
    if (way < 3) {
      skip_and_check(k);
    } else if (way < 6) {
      take_raw_and_check(k);
    }
    if (k == expected.size()) break;
    read_and_check(expected[k++]);
  }
  ASSERT_EQ(read_piece(reader, limit), "");
  // Random seeks to positions that tell gave, forwards and backwards, each
  // followed by a few reads in order.
  for (int jump = 0; jump < 12 && !expected.empty(); ++jump) {
    std::size_t k = random() % expected.size();
    ASSERT_TRUE(reader.seek(expected[k].at));
    for (std::size_t n = 1 + random() % 4; n > 0 && k < expected.size(); --n, ++k) {
      read_and_check(expected[k]);
    }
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
    const std::size_t history = random() % 8;
    SCOPED_TRACE(::testing::Message()
                 << ::testing::PrintToString(log) << ", limit " << limit
                 << ", buffer " << buffer_size << ", history " << history);
    const std::vector<Piece> expected = model_pieces(log, limit);
    ASSERT_EQ(read_all(log, limit, buffer_size), expected);
    check_against_model(random, log, limit, expected, buffer_size, history);
  }
}

// Longer logs, whose lines end on every byte of the reader's 64-byte
// blocks of line feeds and span several of them, read with buffers from
// smaller than a line to larger than the log and with the scan's and the
// capture's limits.
TEST(LineReaderTest, MatchesByteByByteModelOnLongLines) {
  std::mt19937 random(19940514);
  for (int round = 0; round < 300; ++round) {
    std::string log;
    while (log.size() < 2000) {
      std::string line(random() % 200, 'x');
      for (char& byte : line) {
        const unsigned roll = random() % 100;
        if (roll == 0) byte = '\0';
        if (roll == 1) byte = '\r';
      }
      log += line;
      log += random() % 5 == 0 ? "\n" : "\r\n";
    }
    if (round % 10 == 0) log.insert(random() % log.size(), 1, '\x1A');
    const std::size_t limit = round % 2 == 0 ? 82 : 384;
    const std::size_t sizes[] = {1, 7, 64, 100, 1000, LineReader::kDefaultReadSize};
    const std::size_t buffer_size = sizes[random() % std::size(sizes)];
    const std::size_t history = random() % 3 == 0 ? 0 : random() % 3000;
    SCOPED_TRACE(::testing::Message() << "round " << round << ", limit " << limit
                                      << ", buffer " << buffer_size << ", history "
                                      << history);
    const std::vector<Piece> expected = model_pieces(log, limit);
    ASSERT_EQ(read_all(log, limit, buffer_size), expected);
    check_against_model(random, log, limit, expected, buffer_size, history);
  }
}

// Lines already known to be plain are taken as one run of raw bytes while
// the buffer holds them; a NUL among them, bytes not at hand or a position
// behind the reader give nothing, and the reads go on from where they were.
TEST(LineReaderTest, TakeRawGivesPlainLinesTheBufferHolds) {
  const std::string log = "zero\r\none\r\ntwo\r\nth\0ree\r\nfour\r\n"s;
  const Position one = 6, three = 16, four = 24;
  {
    MemorySource source(log);
    LineReader reader(source);
    EXPECT_EQ(read_piece(reader, kScanLimit), "zero\n");
    EXPECT_FALSE(reader.take_raw(0));
    const std::optional<std::string_view> run = reader.take_raw(three);
    ASSERT_TRUE(run);
    EXPECT_EQ(*run, "one\r\ntwo\r\n");
    EXPECT_EQ(reader.tell(), three);
    // The line with the NUL is not taken, nor any run across it.
    EXPECT_FALSE(reader.take_raw(four));
    EXPECT_EQ(read_piece(reader, kScanLimit), "th\0ree\n"s);
    EXPECT_EQ(reader.take_raw(four), std::optional<std::string_view>(""));
    EXPECT_EQ(read_piece(reader, kScanLimit), "four\n");
  }
  {
    // A buffer of 4 bytes never holds two lines.
    MemorySource source(log);
    LineReader reader(source, 4, 0);
    EXPECT_EQ(read_piece(reader, kScanLimit), "zero\n");
    EXPECT_FALSE(reader.take_raw(three));
    EXPECT_EQ(reader.tell(), one);
    EXPECT_EQ(read_piece(reader, kScanLimit), "one\n");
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

// A refill keeps the bytes delivered last, so that the lines of a message
// that is copied after it was counted come again without a system call;
// a seek back further than that history goes to the source.
TEST(LineReaderTest, HistoryServesSeeksBackAcrossRefills) {
  std::string log;
  std::vector<Position> starts;
  for (int i = 0; i < 100; ++i) {
    starts.push_back(static_cast<Position>(log.size()));
    log += "line " + std::to_string(100 + i) + "\r\n";  // 10 bytes
  }
  struct Case {
    const char* name;
    std::size_t history;
    int lines_back;  // 10 bytes each
    int seeks;
  };
  const Case cases[] = {
      {"well within", 64, 3, 0},
      {"just within", 70, 7, 0},
      // The last refill came at most 26 bytes before the read position,
      // so the buffer starts at most 40 + 26 bytes before it.
      {"beyond", 40, 7, 1},
      {"far beyond", 32, 20, 1},
  };
  for (const Case& c : cases) {
    {
      SCOPED_TRACE(c.name);
      CountingSource source(log);
      LineReader reader(source, /*read_size=*/16, c.history);
      for (int i = 0; i < 60; ++i) read_piece(reader, kScanLimit);
      const int reads = source.reads;
      ASSERT_TRUE(reader.seek(starts[60 - c.lines_back]));
      EXPECT_EQ(source.seeks, c.seeks);
      if (c.seeks == 0) {
        EXPECT_EQ(source.reads, reads);
      }
      // The lines come again as they were, and on to the end with no
      // further seek.
      for (int i = 60 - c.lines_back; i < 100; ++i) {
        EXPECT_EQ(read_piece(reader, kScanLimit), log.substr(starts[i], 8) + "\n");
      }
      EXPECT_EQ(source.seeks, c.seeks);
    }
  }
}

TEST(LineReaderTest, TextOfAViewEndsAtItsFirstNul) {
  const std::string log = "a\0b\r\nplain\r\n\0\r\nlast\r\n"s;
  const std::vector<std::string> texts = {"a", "plain\n", "", "last\n"};
  for (std::size_t buffer_size : kBufferSizes) {
    SCOPED_TRACE(::testing::Message() << "buffer " << buffer_size);
    MemorySource source(log);
    LineReader reader(source, buffer_size, /*history=*/64);
    // Twice: the second time after a seek back before the NULs.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(reader.seek(0));
      for (const std::string& text : texts) {
        const std::string_view piece = reader.read_view(kScanLimit);
        ASSERT_FALSE(piece.empty());
        EXPECT_EQ(std::string(reader.text_of(piece)), text);
      }
      EXPECT_TRUE(reader.read_view(kScanLimit).empty());
    }
  }
}

TEST(LineReaderTest, LimitsAboveTheLargestAreCut) {
  const std::string line(1500, 'x');
  const std::string log = line + "\r\n";
  MemorySource source(log);
  LineReader reader(source);
  EXPECT_EQ(read_piece(reader, 4000), line.substr(0, LineReader::kMaxLimit - 1));
  EXPECT_EQ(read_piece(reader, 4000), line.substr(LineReader::kMaxLimit - 1) + "\n");
  EXPECT_EQ(read_piece(reader, 4000), "");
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

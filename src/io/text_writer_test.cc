#include "io/text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/byte_sink.h"
#include "testing/recording_sink.h"
#include "io/memory_sink.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

using testing::RecordingSink;

// Writes one piece as a record of its own and everything out.
void write_record(TextWriter& writer, std::string_view piece) {
  EXPECT_TRUE(writer.write(piece));
  EXPECT_TRUE(writer.end_record());
  EXPECT_TRUE(writer.flush());
}

TEST(TextWriterTest, WritesEachPieceOnceWithCrLf) {
  struct Case {
    std::string piece;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {"abc", {"abc"}},
      {"a\nb\n", {"a\r\nb\r\n"}},
      {"\n\n", {"\r\n\r\n"}},
      {"\n", {"\r\n"}},
      // Text mode translates every LF, whatever stands before it.
      {"a\r\n", {"a\r\r\n"}},
      {"a\rb", {"a\rb"}},
      // A piece is a C string: it ends at its first NUL.
      {"ab\0cd\n"s, {"ab"}},
      {"a\n\0\n"s, {"a\r\n"}},
      // Nothing to write, no write at all.
      {"", {}},
      {"\0abc\n"s, {}},
      // Shift JIS bytes pass unchanged ("表" holds the byte 0x5C).
      {"\x95\x5C\n", {"\x95\x5C\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.piece));
    RecordingSink sink;
    TextWriter writer(sink);
    write_record(writer, c.piece);
    EXPECT_EQ(sink.writes, c.writes);
  }
}

// A line goes out the same in a roomy buffer and in one that it fills
// exactly or overflows.
TEST(TextWriterTest, LineGoesOutAsAPiece) {
  const std::string lines[] = {"abc\n", "abc", "\n", "", "a\rb\n", "a\r", "\x95\x5C\n",
                               std::string(500, 'x') + "\n"};
  for (std::size_t capacity : {std::size_t{4}, std::size_t{5}}) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(::testing::PrintToString(line) + " in " + std::to_string(capacity));
      RecordingSink roomy;
      RecordingSink small;
      TextWriter roomy_writer(roomy);
      TextWriter small_writer(small, capacity);
      EXPECT_TRUE(roomy_writer.write(line));
      EXPECT_TRUE(small_writer.write(line));
      EXPECT_TRUE(roomy_writer.end_record() && roomy_writer.flush());
      EXPECT_TRUE(small_writer.end_record() && small_writer.flush());
      EXPECT_LE(roomy.writes.size(), 1u);
      EXPECT_EQ(small.bytes(), roomy.bytes());
    }
  }
}

// A line's raw bytes go out as they stand only when they end with CR LF.
TEST(TextWriterTest, SendsAsReadOnlyLinesEndingWithCrLf) {
  const struct {
    std::string_view raw;
    bool as_read;
  } cases[] = {
      {"abc\r\n", true}, {"\r\n", true}, {"a\r\r\n", true}, {"abc\n", false},
      {"\n", false},     {"abc\r", false}, {"", false},       {"abc", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextWriter::sends_as_read(c.raw), c.as_read) << ::testing::PrintToString(c.raw);
  }
}

TEST(TextWriterTest, ShorterPieceAfterLongerLeavesNoOldBytes) {
  MemorySink sink;
  TextWriter writer(sink);
  EXPECT_TRUE(writer.write("a long first line\nand more\n"));
  EXPECT_TRUE(writer.write("x\n"));
  EXPECT_TRUE(writer.write("y"));
  EXPECT_TRUE(writer.end_record() && writer.flush());
  EXPECT_EQ(sink.bytes(), "a long first line\r\nand more\r\nx\r\ny");
}

// A sink that keeps its writes and the holds around them in one list.
class HoldingSink final : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    events.emplace_back(data, size);
    return --writes_left != 0;
  }
  bool hold() override {
    events.push_back("<hold>");
    return true;
  }
  void release() override { events.push_back("<release>"); }
  void cancel() override { events.push_back("<cancel>"); }
  std::vector<std::string> events;
  int writes_left = -1;  // the write that fails, counted down; -1: none
};

// Each write holds whole records only, unless a record fills the buffer
// alone, grown as far as it may: that one goes out in parts between a hold
// and a release.  The
// records here are each piece up to a "|".
TEST(TextWriterTest, WritesWholeRecordsOnly) {
  struct Case {
    const char* name;
    std::size_t capacity;
    std::vector<std::string> records;
    std::vector<std::string> events;
    std::size_t most_capacity = 0;  // allow_growth's; 0: none
  };
  const Case cases[] = {
      {"records that fit stay until the end", 10, {"abc", "def"}, {"abcdef"}},
      {"a full buffer goes out when the next record begins",
       10,
       {"abc", "def", "ghij", "k"},
       {"abcdefghij", "k"}},
      {"the record that does not fit waits for the next write",
       10,
       {"abcdef", "ghijk", "l"},
       {"abcdef", "ghijkl"}},
      {"a record larger than the buffer goes out in parts",
       10,
       {"xy", "abcdefghijklmno", "z"},
       {"xy", "<hold>", "abcdefghij", "klmno", "<release>", "z"}},
      {"a record filling the buffer exactly is one write", 10, {"abcdefghij"}, {"abcdefghij"}},
      {"CR LF counts in the record's size", 4, {"ab\n", "c\n"}, {"ab\r\n", "c\r\n"}},
      {"a record larger than a buffer that may grow grows it and goes out whole",
       10,
       {"xy", "abcdefghijklmno", "z"},
       {"xy", "abcdefghijklmnoz"},
       20},
      {"a record larger than the grown buffer goes out in parts",
       4,
       {"abcdefghijkl", "m"},
       {"<hold>", "abcdefgh", "ijkl", "<release>", "m"},
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldingSink sink;
    TextWriter writer(sink, c.capacity);
    writer.allow_growth(c.most_capacity);
    for (const std::string& record : c.records) {
      EXPECT_TRUE(writer.write(record));
      EXPECT_TRUE(writer.end_record());
    }
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(sink.events, c.events);
  }
}

// A failed write is reported; a record that was being written in parts is
// taken back, and nothing is written twice afterwards.
TEST(TextWriterTest, ReportsAFailedWrite) {
  {
    RecordingSink sink;
    sink.result = false;
    TextWriter writer(sink);
    EXPECT_TRUE(writer.write("lost\n"));
    EXPECT_TRUE(writer.end_record());
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(sink.writes, std::vector<std::string>{"lost\r\n"});
    EXPECT_TRUE(writer.flush());  // nothing left to write
    EXPECT_EQ(sink.writes.size(), 1u);
  }
  {
    HoldingSink sink;
    sink.writes_left = 2;
    TextWriter writer(sink, 4);
    EXPECT_FALSE(writer.write("abcdefghi"));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"<hold>", "abcd", "efgh", "<cancel>"}));
  }
}

TEST(TextWriterTest, UnfinishedRecordIsDroppedOrWrittenAsAsked) {
  {
    HoldingSink sink;
    TextWriter writer(sink);
    EXPECT_TRUE(writer.write("whole\n"));
    EXPECT_TRUE(writer.end_record());
    EXPECT_TRUE(writer.write("cut"));
    EXPECT_TRUE(writer.flush());  // whole records only
    writer.drop_unfinished();
    EXPECT_TRUE(writer.end_record() && writer.flush());
    EXPECT_EQ(sink.events, std::vector<std::string>{"whole\r\n"});
  }
  {
    // A record of which a part went out is cancelled, not just forgotten.
    HoldingSink sink;
    TextWriter writer(sink, 4);
    EXPECT_TRUE(writer.write("abcdef"));
    writer.drop_unfinished();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"<hold>", "abcd", "<cancel>"}));
  }
  {
    // flush_all writes the unfinished record's part too; its end releases.
    HoldingSink sink;
    TextWriter writer(sink);
    EXPECT_TRUE(writer.write("one"));
    EXPECT_TRUE(writer.end_record());
    EXPECT_TRUE(writer.write("tw"));
    EXPECT_TRUE(writer.flush_all());
    EXPECT_TRUE(writer.write("o"));
    EXPECT_TRUE(writer.end_record());
    EXPECT_EQ(sink.events, (std::vector<std::string>{"one", "<hold>", "tw", "o", "<release>"}));
  }
}

TEST(TextWriterTest, TerminalGetsEachRecordAtItsEnd) {
  RecordingSink sink;
  TextWriter writer(sink);
  writer.set_write_each_record(true);
  EXPECT_TRUE(writer.write("head\n"));
  EXPECT_TRUE(writer.write("line\n"));
  EXPECT_TRUE(sink.writes.empty());
  EXPECT_TRUE(writer.end_record());
  EXPECT_TRUE(writer.write("next"));
  EXPECT_TRUE(writer.end_record());
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"head\r\nline\r\n", "next"}));
}

}  // namespace
}  // namespace tolvane

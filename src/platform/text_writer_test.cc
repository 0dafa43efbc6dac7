#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/byte_sink.h"
#include "testing/recording_sink.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

using testing::RecordingSink;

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
    EXPECT_TRUE(writer.write(c.piece));
    EXPECT_EQ(sink.writes, c.writes);
  }
}

// A line of the log goes out as the general write would send it.
TEST(TextWriterTest, LineGoesOutAsAPiece) {
  const std::string lines[] = {"abc\n", "abc", "\n", "", "a\rb\n", "a\r", "\x95\x5C\n",
                               std::string(500, 'x') + "\n"};
  for (const std::string& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    RecordingSink by_piece;
    RecordingSink by_line;
    TextWriter piece_writer(by_piece);
    TextWriter line_writer(by_line);
    EXPECT_TRUE(piece_writer.write(line));
    EXPECT_TRUE(line_writer.write_line(line));
    EXPECT_EQ(by_line.writes, by_piece.writes);
  }
}

TEST(TextWriterTest, ShorterPieceAfterLongerLeavesNoOldBytes) {
  MemorySink sink;
  TextWriter writer(sink);
  EXPECT_TRUE(writer.write("a long first line\nand more\n"));
  EXPECT_TRUE(writer.write("x\n"));
  EXPECT_TRUE(writer.write("y"));
  EXPECT_EQ(sink.bytes(), "a long first line\r\nand more\r\nx\r\ny");
}

TEST(TextWriterTest, ReportsAFailedWrite) {
  RecordingSink sink;
  sink.result = false;
  TextWriter writer(sink);
  EXPECT_FALSE(writer.write("lost\n"));
  EXPECT_EQ(sink.writes, std::vector<std::string>{"lost\r\n"});
}

}  // namespace
}  // namespace tolvane

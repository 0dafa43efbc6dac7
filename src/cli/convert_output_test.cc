// The two destinations of a whole conversion in memory: records go out
// whole when the output file fills up, one file behind both gets the
// pieces in their order, and a console whose reader went away stops alone.
#include "cli/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/memory_sink.h"
#include "io/memory_source.h"
#include "io/text_writer.h"
#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "output/run_options.h"
#include "testing/capture_fixture.h"
#include "testing/records.h"
#include "testing/scan_harness.h"
#include "testing/screen_lines.h"
#include "testing/json_lines_check.h"

namespace tolvane {
namespace {

using testing::capture;
using testing::sjis;
using testing::kCornerMenu;
using testing::kMessage123;
using testing::kReceivedList;
using testing::Lines;
using testing::Harness;

// A file that takes at most `room` bytes: the write that reaches past it
// lands in part and fails, and is taken back as the output file's sink
// does, to the size before the write or before the hold.
class SmallFileSink final : public ByteSink {
 public:
  explicit SmallFileSink(std::size_t room) : room_(room) {}
  bool write(const char* data, std::size_t size) override {
    if (!held_) size_before_ = bytes.size();
    const std::size_t fits = std::min(size, room_ - std::min(room_, bytes.size()));
    bytes.append(data, fits);
    if (fits == size) return true;
    bytes.resize(size_before_);
    return false;
  }
  bool hold() override {
    size_before_ = bytes.size();
    held_ = true;
    return true;
  }
  void release() override { held_ = false; }
  void cancel() override {
    bytes.resize(size_before_);
    held_ = false;
  }
  std::string bytes;

 private:
  std::size_t room_;
  std::size_t size_before_ = 0;
  bool held_ = false;
};

// Three corner messages, the second larger than the small buffers below.
std::string three_messages() {
  Lines lines = {kCornerMenu, kReceivedList};
  for (int m = 0; m < 3; ++m) {
    lines.push_back("0012" + std::to_string(m) + "  94-05-14 21:07:45 ABCD0001  title");
    lines.push_back("");
    for (int i = 0; i < (m == 1 ? 40 : 3); ++i) lines.push_back("body line " + std::to_string(i));
    lines.push_back(kReceivedList);
  }
  return capture(lines);
}

RunOptions virtual_file_only() {
  RunOptions options;
  options.format = RecordFormat::kVirtual;
  options.track_replies = true;
  options.write_file = true;
  options.titles_to_console = false;
  return options;
}

RunOptions json_file_only() {
  RunOptions options = virtual_file_only();
  options.format = RecordFormat::kJson;
  return options;
}

// True when `bytes` is the start of `full` up to where one of its records
// begins (each begins with `mark`).
bool ends_at_record(const std::string& bytes, const std::string& full, std::string_view mark) {
  if (full.compare(0, bytes.size(), bytes) != 0) return false;
  return bytes.size() == full.size() || full.compare(bytes.size(), mark.size(), mark) == 0;
}

TEST(OutputTest, FullFileEndsAtItsLastWholeRecord) {
  const std::string log = three_messages();
  // The virtual format and JSON Lines, each with how its records begin.
  for (const auto& [options, mark] : {std::pair{virtual_file_only(), "@@@Board,"},
                                      std::pair{json_file_only(), "{\"kind\":"}}) {
    SCOPED_TRACE(mark);
    Harness whole(log, options);
    ASSERT_EQ(whole.convert(), kConverted);
    const std::string full = whole.file_bytes();
    ASSERT_GT(full.size(), 600u);
    // Buffers of 64 bytes (records take several writes) and of 256 (several
    // records in a write), full at every byte from none to all.
    for (std::size_t capacity : {64, 256}) {
      for (std::size_t room = 0; room <= full.size(); ++room) {
        SCOPED_TRACE(std::to_string(room) + " bytes in " + std::to_string(capacity));
        MemorySource source(log);
        MemorySink console_sink;
        SmallFileSink file_sink(room);
        TextWriter console(console_sink);
        TextWriter file(file_sink, capacity);
        const ConvertResult result = convert(options, source, console, &file);
        EXPECT_EQ(result, room == full.size() ? kConverted : kFileWriteFailed);
        EXPECT_TRUE(ends_at_record(file_sink.bytes, full, mark));
      }
    }
  }
}

// Whatever bytes a capture holds, JSON Lines stay valid UTF-8 and JSON:
// control bytes, a NUL, bytes that are no Shift JIS, cut characters, in
// the header's texts and in the body, on the console (with -A) and in
// the file.
TEST(OutputTest, BrokenCaptureGivesValidJsonLines) {
  const std::string broken = std::string("t\x01\"\\\x7F\x82\x80\xFF\0tail\x88", 15);
  const std::string log = sjis("＊＊＊　コーナーコマンド　＊＊＊\r\n"
                               "番号  　受信日　 受信時   送信者    タイトル\r\n"
                               "00123  94-05-14 21:07:45 ") +
                          "AB\x1B\xE0\x40" "D01  " + broken + "\r\n\r\n" + broken +
                          "\r\n\x82\r" + broken + "\n" +
                          sjis("番号  　受信日　 受信時   送信者    タイトル\r\n");
  RunOptions options = json_file_only();
  options.titles_to_console = options.all_to_console = true;
  Harness out(log, options);
  ASSERT_EQ(out.convert(), kConverted);
  const std::string file = out.file_bytes();
  const std::string console = out.console_bytes();
  EXPECT_NE(file.find("\"replaced\":"), std::string::npos) << file;
  EXPECT_TRUE(testing::are_json_lines(console)) << console;
  EXPECT_TRUE(testing::are_json_lines(file)) << file;
}

// Standard output appended to the output file: the pieces land as they did
// with a write for each, header to the console and then to the file, then
// each line of the body to both.
TEST(OutputTest, OneFileBehindBothGetsThePiecesInOrder) {
  const std::string log =
      capture({kCornerMenu, kReceivedList, kMessage123, "", "body1", "body2", kReceivedList});
  const std::string header = testing::board_header("123", "＊不明＊", "  3", "こんにちは");
  MemorySource source(log);
  MemorySink one_file;
  TextWriter console(one_file);
  TextWriter file(one_file);
  RunOptions options;
  options.all_to_console = options.write_file = true;
  ASSERT_EQ(convert(options, source, console, &file, /*one_file=*/true), kConverted);
  // The message counts four lines from its header line on, three after
  // the decrease; lines 0 and 1 are not written in this format, and the
  // copy ends before the message's last line.
  EXPECT_EQ(one_file.bytes(), header + header + "body1\r\nbody1\r\n");
}

// JSON Lines into one file behind both: a line cannot take a piece of the
// other, so the console's line (titles only: no body) follows the file's
// whole, a record of its own.
TEST(OutputTest, OneFileBehindBothGetsWholeJsonLinesFileFirst) {
  const std::string log =
      capture({kCornerMenu, kReceivedList, kMessage123, "", "body1", "body2", kReceivedList});
  MemorySource source(log);
  MemorySink one_file;
  TextWriter console(one_file);
  TextWriter file(one_file);
  RunOptions options = json_file_only();
  options.titles_to_console = true;
  ASSERT_EQ(convert(options, source, console, &file, /*one_file=*/true), kConverted);
  const std::string lines = one_file.bytes();
  const std::size_t first_end = lines.find('\n');
  ASSERT_NE(first_end, std::string::npos);
  const std::string file_line = lines.substr(0, first_end + 1);
  const std::string console_line = lines.substr(first_end + 1);
  EXPECT_TRUE(testing::are_json_lines(lines)) << lines;
  EXPECT_NE(file_line.find("\"body\":\"body1\\nbody2\\n\""), std::string::npos) << file_line;
  EXPECT_EQ(console_line.find("\"body\""), std::string::npos) << console_line;
  EXPECT_EQ(std::count(console_line.begin(), console_line.end(), '\n'), 1) << console_line;
}

// A console that refuses every write because its reader went away.
class GoneSink final : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return false; }
  bool reader_gone() const override { return gone; }
  bool gone = true;
};

TEST(OutputTest, ConsoleWhoseReaderWentAwayStopsAlone) {
  const std::string log = three_messages();
  RunOptions options = virtual_file_only();
  options.titles_to_console = options.all_to_console = true;
  Harness whole(log, options);
  ASSERT_EQ(whole.convert(), kConverted);
  const std::string expected = whole.file_bytes();
  struct Case {
    bool gone;
    bool with_file;
    ConvertResult result;
  };
  for (const Case c : {Case{true, true, kConverted}, Case{true, false, kConsoleClosed},
                       Case{false, true, kConsoleWriteFailed}}) {
    SCOPED_TRACE(std::to_string(c.gone) + std::to_string(c.with_file));
    MemorySource source(log);
    GoneSink console_sink;
    console_sink.gone = c.gone;
    MemorySink file_sink;
    TextWriter console(console_sink, 64);
    TextWriter file(file_sink);
    options.write_file = c.with_file;
    EXPECT_EQ(convert(options, source, console, c.with_file ? &file : nullptr), c.result);
    // With the conversion gone on, the file is complete; after a console
    // failure it holds the whole records before it.
    if (c.result == kConverted) {
      EXPECT_EQ(file_sink.bytes(), expected);
    }
    if (c.with_file) {
      EXPECT_TRUE(ends_at_record(file_sink.bytes(), expected, "@@@Board,"));
    }
  }
}

}  // namespace
}  // namespace tolvane

#include "os/console.h"

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "os/byte_sink.h"
#include "os/wide_console_encoder.h"

namespace tolvane {
namespace {

TEST(WideConsoleEncoderTest, ConvertsEachPieceToUtf16) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::wstring> wide;  // one per piece, then the end of the run
  };
  // Hand-encoded: 会 89 EF, 合 8D 87, あ 82 A0, 表 95 5C, half-width ｱ B1.
  const Case cases[] = {
      {"a title, CR LF kept", {"\x89\xEF\x8D\x87\r\n"}, {L"\u4F1A\u5408\r\n", L""}},
      {"hand-encoded", {"\x82\xA0\x95\x5C\xB1\\~"}, {L"\u3042\u8868\uFF71\\~", L""}},
      {"a character split across two pieces", {"ab\x82", "\xA0" "c\r\n"},
       {L"ab", L"\u3042c\r\n", L""}},
      {"a piece that is only a lead byte", {"\x82", "\xA0"}, {L"", L"\u3042", L""}},
      {"bytes that never begin a character", {"a\x80" "b\xA0" "c\xFD"},
       {L"a\uFFFDb\uFFFDc\uFFFD", L""}},
      {"a lead byte before CR LF", {"x\x82\r\n"}, {L"x\uFFFD\r\n", L""}},
      {"a carried lead byte that meets CR LF", {"a\x82", "\r\n"}, {L"a", L"\uFFFD\r\n", L""}},
      // Each byte of an unassigned pair is replaced, as in JSON text.
      {"an unassigned pair", {"\x85\x80!"}, {L"\uFFFD\uFFFD!", L""}},
      {"an unassigned pair before a letter", {"\x85\x9Fx"}, {L"\uFFFD\uFFFDx", L""}},
      {"a lead byte at the end of the run", {"x\x82"}, {L"x", L"\uFFFD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WideConsoleEncoder encoder;
    std::vector<std::wstring> wide;
    std::wstring out;
    for (const std::string& piece : c.pieces) {
      encoder.convert(piece, out);
      wide.push_back(out);
    }
    encoder.finish(out);
    wide.push_back(out);
    EXPECT_EQ(wide, c.wide);
  }
}

TEST(OpenConsoleTest, FileGetsTheBytesAsTheyAre) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "tolvane_console_test.out";
  // The lone lead byte at the end would become U+FFFD if the encoder were involved.
  const std::string bytes = "\x89\xEF\x8D\x87\r\nx\x82";
  const int fd = ::_open(path.string().c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                         0666);
  ASSERT_GE(fd, 0);
  {
    // The sink only borrows `fd`, so it goes first and the test closes the descriptor itself.
    std::unique_ptr<ByteSink> console = open_console(fd);
    EXPECT_TRUE(console->write(bytes.data(), bytes.size()));
  }
  ::_close(fd);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  // Windows does not delete a file that this stream still holds open.
  in.close();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tolvane

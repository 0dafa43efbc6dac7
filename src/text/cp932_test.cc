#include "text/cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "testing/capture_fixture.h"
#include "text/sjis.h"

namespace tolvane {
namespace {

using ::tolvane::testing::iconv_convert;

struct Decoded {
  std::string text;
  std::size_t replaced;
};

Decoded decode(std::string_view bytes) {
  Cp932Decoder decoder;
  Decoded d;
  decoder.decode(bytes, d.text);
  decoder.finish(d.text);
  d.replaced = decoder.replaced();
  return d;
}

// The system's own code page 932 (glibc's iconv, or Windows), or nothing
// where it has no character for the bytes.
std::optional<std::string> system_utf8(std::string_view bytes) {
  try {
    return iconv_convert(bytes, "UTF-8", "CP932");
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::string hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

const std::string kFffd(kReplacementUtf8);

// Windows gives these bytes characters of its own (U+0080 and private
// ones) that no Shift JIS text holds; glibc has none for them.
bool is_windows_extra(unsigned char byte) {
  return byte == 0x80 || byte == 0xA0 || byte >= 0xFD;
}

TEST(Cp932Test, EverySingleByteAsTheSystemReadsIt) {
  for (int b = 0; b < 256; ++b) {
    const std::string bytes(1, static_cast<char>(b));
    SCOPED_TRACE(hex(bytes));
    const Decoded ours = decode(bytes);
    const std::optional<std::string> system = system_utf8(bytes);
    if (system && !is_windows_extra(static_cast<unsigned char>(b))) {
      EXPECT_EQ(ours.text, *system);
      EXPECT_EQ(ours.replaced, 0u);
    } else {
      EXPECT_EQ(ours.text, kFffd);
      EXPECT_EQ(ours.replaced, 1u);
    }
  }
}

// The table against the system's code page, code by code; a code that it
// does not map gives U+FFFD for its lead byte, and for its trail byte
// unless that is an ASCII character, which stays.
TEST(Cp932Test, EveryTwoByteCodeAsTheSystemReadsIt) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      SCOPED_TRACE(hex(bytes));
      const Decoded ours = decode(bytes);
      if (const std::optional<std::string> system = system_utf8(bytes)) {
        ASSERT_EQ(ours.text, *system);
        ASSERT_EQ(ours.replaced, 0u);
      } else if (trail < 0x80) {
        ASSERT_EQ(ours.text, kFffd + static_cast<char>(trail));
        ASSERT_EQ(ours.replaced, 1u);
      } else {
        ASSERT_EQ(ours.text, kFffd + kFffd);
        ASSERT_EQ(ours.replaced, 2u);
      }
    }
  }
}

TEST(Cp932Test, TextsWithTheRowsOfEachMaker) {
  struct Case {
    std::string_view bytes;
    std::string_view utf8;
    std::size_t replaced;
  };
  const Case cases[] = {
      {"\x82\xA0\x88\x9F", "あ亜", 0},
      {"\xB1\xDF", "ｱﾟ", 0},                   // half-width katakana
      {"\x81\x5F\x5C~", "＼\\~", 0},          // 0x5C and 0x7E stay ASCII
      {"\x87\x40\x87\x90", "①≒", 0},         // NEC row 13
      {"\xED\x40", "纊", 0},                   // NEC's copy of the IBM rows
      {"\xFA\x40\xFA\x55", "ⅰ￤", 0},         // IBM rows
      {"ab\x82", "ab\xEF\xBF\xBD", 1},         // a lead byte at the end
      {"\x82\r\n", "\xEF\xBF\xBD\r\n", 1},     // ... before a line end
      {"\x85\x40x", "\xEF\xBF\xBD@x", 1},      // unmapped, ASCII trail
      {"\x85\x9Fx", "\xEF\xBF\xBD\xEF\xBF\xBDx", 2},  // unmapped, two bytes
      {"\x80\xA0\xFD\xFE\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 5},
      {"\x82\x82\xA0", "ｂ\xEF\xBF\xBD", 1},  // 0xA0 alone is no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    const Decoded d = decode(c.bytes);
    EXPECT_EQ(d.text, c.utf8);
    EXPECT_EQ(d.replaced, c.replaced);
  }
}

// Where a text is cut into pieces changes nothing, a cut inside a
// two-byte character included.
TEST(Cp932Test, PiecesDecodeAsTheWholeText) {
  const std::string text = "\x82\xA0x\x88\x9F\x85\x9F\x82";
  const Decoded whole = decode(text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    Cp932Decoder decoder;
    std::string out;
    decoder.decode(text.substr(0, cut), out);
    decoder.decode(text.substr(cut), out);
    decoder.finish(out);
    EXPECT_EQ(out, whole.text);
    EXPECT_EQ(decoder.replaced(), whole.replaced);
  }
}

TEST(IsUtf8Test, TakesWellFormedTextOnly) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},
      {"day1.log", true},
      {"日記.log", true},
      {"\xF0\x9F\x98\x80", true},          // U+1F600, four bytes
      {"\x93\xFA\x8B\x4C.log", false},      // 日記 in Shift JIS
      {"\xC0\xAF", false},                  // an overlong '/'
      {"\xE0\x80\xAF", false},              // another
      {"\xED\xA0\x80", false},              // a surrogate
      {"\xF4\x90\x80\x80", false},          // above U+10FFFF
      {"\xE3\x81", false},                  // cut short
      {"\xE3\x81\x41", false},              // a byte that does not continue it
      {"\x80", false},
  };
  for (const auto& [bytes, utf8] : cases) {
    EXPECT_EQ(is_utf8(bytes), utf8) << hex(bytes);
  }
}

}  // namespace
}  // namespace tolvane

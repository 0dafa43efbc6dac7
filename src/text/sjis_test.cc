#include "text/sjis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "testing/capture_fixture.h"

namespace tolvane {
namespace {

using ::tolvane::testing::sjis;

// The full-width form of each ASCII character from the space to "~", in
// UTF-8, three bytes each.  Most are the block U+FF01 to U+FF5E; six take
// the form Japanese text writes instead: the ideographic space, the right
// quotation marks, the yen sign, the left single quotation mark and the
// full-width macron.
const std::string kFullWidthForms =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
    "‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";

std::uint16_t two_byte_code(const std::string& bytes) {
  return static_cast<std::uint16_t>(
      (static_cast<unsigned char>(bytes[0]) << 8) |
      static_cast<unsigned char>(bytes[1]));
}

// iconv knows nothing of our table, so it checks every entry independently.
TEST(FullWidthTableTest, EveryEntryIsTheCodePageFormOfItsCharacter) {
  ASSERT_EQ(kFullWidthForms.size(), 3u * (0x7E - 0x20 + 1));
  for (char32_t ascii = 0x20; ascii <= 0x7E; ++ascii) {
    SCOPED_TRACE(::testing::Message() << "ASCII 0x" << std::hex
                                    << static_cast<int>(ascii));
    const std::string bytes = sjis(kFullWidthForms.substr(3 * (ascii - 0x20), 3));
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(kFullWidthTable[ascii - 0x20], two_byte_code(bytes));
  }
}

TEST(ToHalfWidthTest, GivesTheAsciiCharacterOfEveryEntry) {
  for (std::size_t k = 0; k < kFullWidthTable.size(); ++k) {
    EXPECT_EQ(to_half_width(kFullWidthTable[k]), 0x20 + k) << "entry " << k;
  }
}

TEST(ToHalfWidthTest, LeavesOtherCodesUnchanged) {
  const std::uint16_t others[] = {
      0x815F,  // ＼, the code page's own full-width backslash
      0x8160,  // ～, the code page's own full-width tilde
      0x814D,  // ｀, the code page's own full-width grave accent
      0x8141,  // 、
      0x82A0,  // あ
      0x8100,  // a lead byte paired with the end of a text
      0xFFFF,
  };
  for (const std::uint16_t code : others) {
    EXPECT_EQ(to_half_width(code), code) << std::hex << code;
  }
}

TEST(IsLeadByteTest, ExactlyTheTwoRanges) {
  struct Case {
    unsigned char byte;
    bool lead;
  };
  const Case cases[] = {
      {0x00, false}, {0x40, false}, {0x80, false}, {0x81, true},
      {0x9F, true},  {0xA0, false}, {0xB6, false},  // half-width katakana
      {0xDF, false}, {0xE0, true},  {0xFC, true},   {0xFD, false},
      {0xFF, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_lead_byte(c.byte), c.lead) << std::hex << int{c.byte};
  }
}

}  // namespace
}  // namespace tolvane

// The compile-time CP932 texts against glibc's iconv (on Windows the
// system's code page 932), an independent conversion.
#include "text/sjis_literal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/capture_fixture.h"

namespace tolvane {
namespace {

// Bytes shown as hex, so that a mismatch tells which byte differs.
std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
    out += ' ';
  }
  return out;
}

std::string_view as_chars(std::u8string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// Each text is made of these bytes, so each entry is checked: one
// character, and the bytes that iconv gives for it.
TEST(SjisLiteralTest, EachCharacterHasItsCodePageBytes) {
  for (const SjisChar& c : kSjisChars) {
    const std::string_view utf8 = as_chars(c.utf8);
    SCOPED_TRACE(std::string(utf8));
    EXPECT_EQ(hex(c.sjis), hex(testing::sjis(utf8)));
    EXPECT_EQ(testing::utf8(c.sjis), utf8);  // a single character: it decodes back whole
    EXPECT_TRUE(c.sjis.size() == 1 || c.sjis.size() == 2);
  }
}

// The kinds of character the texts mix: ASCII with its controls, full-width
// and half-width characters; the bytes end with a NUL for the C functions
// that take the texts.
TEST(SjisLiteralTest, TextsAreTheirCodePageForm) {
  struct Case {
    std::string_view made;
    std::u8string_view text;
  };
  const Case cases[] = {
      {sjis_literal<u8"">, u8""},
      {sjis_literal<u8"\a%s\n ~\\">, u8"\a%s\n ~\\"},
      {sjis_literal<u8"番号  　受信日">, u8"番号  　受信日"},
      {sjis_literal<u8"ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名">, u8"ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名"},
      {sjis_literal<u8"タイトル一覧表示">, u8"タイトル一覧表示"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(as_chars(c.text)));
    EXPECT_EQ(hex(c.made), hex(testing::sjis(as_chars(c.text))));
    EXPECT_EQ(c.made.data()[c.made.size()], '\0');
  }
}

}  // namespace
}  // namespace tolvane

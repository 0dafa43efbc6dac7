#include "output/json_record_escape.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/cp932.h"

namespace tolvane {
namespace {

std::string escaped(std::string_view utf8) {
  std::string out;
  append_json_escaped(utf8, out);
  return out;
}

// A strict reader of a JSON string's inside (RFC 8259): no raw control
// character, only the escapes that JSON has.  Nothing when it is not
// valid; the characters up to U+007F, which are all the escapes make.
std::optional<std::string> read_json_inside(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == '"') return std::nullopt;
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        if (text.size() - i < 5) return std::nullopt;
        const std::string digits(text.substr(i + 1, 4));
        if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
          return std::nullopt;
        }
        const unsigned long value = std::stoul(digits, nullptr, 16);
        if (value > 0x7F) return std::nullopt;  // not made by the escaper
        out += static_cast<char>(value);
        i += 4;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

TEST(JsonEscapeTest, Escapes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain text", "plain text"},
      {"\"quoted\"", "\\\"quoted\\\""},
      {"C:\\LOG", "C:\\\\LOG"},
      {"a\tb\nc\rd\be\ff", "a\\tb\\nc\\rd\\be\\ff"},
      {"\x1B[0m", "\\u001b[0m"},
      {"\x01\x1F\x7F", "\\u0001\\u001f\\u007f"},
      {std::string_view("\0", 1), "\\u0000"},
      {"/ stays", "/ stays"},
      {"こんにちは\xEF\xBF\xBD", "こんにちは\xEF\xBF\xBD"},
  };
  for (const auto& [text, json] : cases) {
    EXPECT_EQ(escaped(text), json);
  }
}

// Every ASCII character, alone and between others, reads back from its
// escaped form with a strict reader, and no raw control byte is left.
TEST(JsonEscapeTest, EveryAsciiCharacterReadsBack) {
  for (int c = 0; c < 0x80; ++c) {
    std::string text = "a";
    text += static_cast<char>(c);
    text += 'b';
    const std::string json = escaped(text);
    SCOPED_TRACE(json);
    EXPECT_EQ(read_json_inside(json), text);
    for (const char byte : json) EXPECT_GE(static_cast<unsigned char>(byte), 0x20);
    EXPECT_EQ(json.find('\x7F'), std::string::npos);
  }
}

// Code page 932 decoded and escaped in one pass, as a body's bytes go out
// (CR LF line ends): each piece of the text gives its own JSON, wherever
// it falls against the chunks that the decoder works in, a CR LF and a
// character cut by a chunk's end included.
TEST(JsonAsciiTest, DecodedTextIsEscapedWhereverTheChunksEnd) {
  const std::pair<std::string_view, std::string_view> units[] = {
      {"\x82\xA0", "あ"},            // a character of two bytes
      {"\r\n", "\\n"},               // a line end
      {"\"q\"", "\\\"q\\\""},
      {"\x85\x40", "\xEF\xBF\xBD@"},  // unmapped, its ASCII trail kept
      {"\r", "\\r"},                 // a CR alone
      {"\xB1", "ｱ"},                 // half-width katakana
      {"\x1B", "\\u001b"},
  };
  for (std::size_t filler = 4090; filler <= 4100; ++filler) {
    std::string text(filler, 'x');
    std::string expected = text;
    for (int round = 0; round < 700; ++round) {
      for (const auto& [bytes, json] : units) {
        text += bytes;
        expected += json;
      }
    }
    SCOPED_TRACE(filler);
    Cp932Decoder decoder;
    std::string out;
    decoder.decode(text, out, JsonAscii(true));
    decoder.finish(out);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(decoder.replaced(), 700u);
  }
}

// Without CR LF line ends (a text as a text-mode reader gave it), a CR is
// a character of its own.
TEST(JsonAsciiTest, CrBeforeLfIsEscapedAloneInText) {
  Cp932Decoder decoder;
  std::string out;
  decoder.decode("a\r\nb\n", out, JsonAscii(false));
  EXPECT_EQ(out, "a\\r\\nb\\n");
}

}  // namespace
}  // namespace tolvane

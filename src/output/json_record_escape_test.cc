#include "output/json_record_escape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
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

// The one pass against two plain steps, over random texts of the bytes
// that matter (ASCII and its escapes, lead and trail bytes, bytes that are
// no Shift JIS) cut into random pieces after their LFs: decoded as they
// stand, then escaped one byte at a time, a CR LF as one line end.
TEST(JsonAsciiTest, OnePassIsDecodingThenEscaping) {
  auto reference = [](std::string_view text) {
    Cp932Decoder decoder;
    std::string utf8;
    decoder.decode(text, utf8);
    decoder.finish(utf8);
    std::string json;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;  // the LF tells
      static const std::pair<unsigned char, std::string_view> named[] = {
          {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\t', "\\t"},
          {'\n', "\\n"}, {'\f', "\\f"}, {'\r', "\\r"}};
      bool done = false;
      for (const auto& [byte, escape] : named) {
        if (c == byte) {
          json += escape;
          done = true;
        }
      }
      if (done) continue;
      if (c < 0x20 || c == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", c);
        json += hex;
      } else {
        json += static_cast<char>(c);
      }
    }
    return json;
  };
  const unsigned char alphabet[] = {'a', ' ', '"', '\\', '\r', '\n', '\t', 0x01, 0x1B, 0x7F,
                                    0x40, 0x5C, 0x7E, 0x81, 0x82, 0x85, 0x88, 0x9F, 0xA0,
                                    0xA1, 0xB1, 0xDF, 0xE0, 0xEA, 0xFC, 0xFD, 0x80, 0xFF};
  std::mt19937 random(20261221);
  for (int round = 0; round < 400; ++round) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 12000)(random), '\0');
    for (char& c : text) {
      c = static_cast<char>(alphabet[std::uniform_int_distribution<std::size_t>(
          0, sizeof alphabet - 1)(random)]);
    }
    Cp932Decoder decoder;
    std::string out;
    std::string_view rest = text;
    while (!rest.empty()) {
      // A piece as the writer of a body gives them: up to about 9000
      // bytes, cut after a LF (or the whole rest).
      std::size_t size = std::min<std::size_t>(
          rest.size(), std::uniform_int_distribution<std::size_t>(1, 9000)(random));
      const std::size_t before = rest.substr(0, size).rfind('\n');
      const std::size_t after = rest.find('\n', size);
      if (size < rest.size()) {
        size = before != std::string_view::npos ? before + 1
               : after != std::string_view::npos ? after + 1
                                                  : rest.size();
      }
      decoder.decode(rest.substr(0, size), out, JsonAscii(true));
      rest.remove_prefix(size);
    }
    decoder.finish(out);
    ASSERT_EQ(out, reference(text)) << "round " << round;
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

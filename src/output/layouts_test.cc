#include "text/print_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "output/record_texts.h"
#include "testing/capture_fixture.h"

// The tests cut texts on purpose, which the compiler would warn of.
#pragma GCC diagnostic ignored "-Wformat-truncation"
// And give '0' with '-', which printf ignores, on purpose too.
#pragma GCC diagnostic ignored "-Wformat"
// The checked snprintf of a hardened build takes the string's buffer,
// whose size it cannot know here, for one of negative size.
#pragma GCC diagnostic ignored "-Wstringop-overread"

namespace tolvane {
namespace {

// Into buffers of the same size, with the bytes behind the text checked
// as well: a cut text must leave the rest of the buffer alone.
template <const std::string_view& Format, typename... Args>
void expect_as_snprintf(std::size_t size, Args... args) {
  std::string expected(size + 8, '\x7F');
  std::string actual(size + 8, '\x7F');
  const int expected_length = std::snprintf(expected.data(), size, Format.data(), args...);
  const int actual_length = print_format<Format>(actual.data(), size, args...);
  EXPECT_EQ(actual_length, expected_length);
  EXPECT_EQ(actual, expected);
}

// Runs `check.template operator()<kFormats[i]>()` for every format of a
// table: each format is a template argument of its own.
template <const auto& kFormats, typename Check>
void for_each_format(Check check) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (check.template operator()<kFormats[I]>(), ...);
  }(std::make_index_sequence<std::size(kFormats)>());
}

constexpr std::string_view kIntFormats[] = {"%d",   "%2d",  "%3d",  "%5d",  "%60d",
                                            "%02d", "%08d", "%-3d", "%-03d", "x%dy%dz"};
constexpr std::string_view kLongFormats[] = {"%ld", "%08ld", "%2ld", "#%ld/%ld"};
constexpr std::string_view kTextFormats[] = {"%s", "%-8s", "%8s", "(%-8s)", "%s%s"};

// As many arguments as the format has conversions.
template <const std::string_view& Format, typename T>
void expect_each_as_snprintf(std::size_t size, T value) {
  if constexpr (print_format_detail::kConversions<Format> == 1) {
    expect_as_snprintf<Format>(size, value);
  } else {
    expect_as_snprintf<Format>(size, value, value);
  }
}

TEST(PrintFormatTest, ConversionsAsSnprintf) {
  const int ints[] = {0, 1, 7, 9, 10, 99, 100, 999, 1000, 12345, -1, -5, -10, -99, -100,
                      -32768, 32767, INT_MAX, INT_MIN};
  for_each_format<kIntFormats>([&]<const std::string_view& Format>() {
    for (int value : ints) {
      SCOPED_TRACE(std::string(Format) + " " + std::to_string(value));
      expect_each_as_snprintf<Format>(64, value);
    }
  });
  const long longs[] = {0L, 5142107L, 99999999L, 123456789L, -1L, -70000L, LONG_MAX, LONG_MIN};
  for_each_format<kLongFormats>([&]<const std::string_view& Format>() {
    for (long value : longs) {
      SCOPED_TRACE(std::string(Format) + " " + std::to_string(value));
      expect_each_as_snprintf<Format>(64, value);
    }
  });
  const char* texts[] = {"", "a", "ABCD0001", "ABCD00012", "\x83^\x83" "C\x83g\x83\x8B", " \t"};
  for_each_format<kTextFormats>([&]<const std::string_view& Format>() {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(Format) + " " + text);
      expect_each_as_snprintf<Format>(64, text);
    }
  });
}

constexpr std::string_view kNumberFormats[] = {
    "%d",   "%1d",  "%2d",   "%3d", "%60d",  "%02d", "%08d",
    "%-2d", "%-02d", "%-3d", "%-03d", "%ld", "%08ld", "(%2d/%02d)"};

// Numbers of every length a field takes, also into buffers too small for
// them.
TEST(PrintFormatTest, NumbersAsSnprintf) {
  const long values[] = {0, 1, 7, 9, 10, 42, 99, 100, 123, -1, -9, -10, -99, -100, 32767, -32768};
  for_each_format<kNumberFormats>([&]<const std::string_view& Format>() {
    for (long value : values) {
      SCOPED_TRACE(std::string(Format) + " " + std::to_string(value));
      for (std::size_t size : {std::size_t{0}, std::size_t{2}, std::size_t{80}}) {
        // Each conversion gets the type it asks for, as snprintf needs.
        if constexpr (Format.find('l') != std::string_view::npos) {
          expect_each_as_snprintf<Format>(size, value);
        } else {
          expect_each_as_snprintf<Format>(size, static_cast<int>(value));
        }
      }
    }
  });
}

constexpr std::string_view kMixed = "#%08ld %s(%-8s)%3d.";

TEST(PrintFormatTest, CutTextAsSnprintf) {
  for (std::size_t size = 0; size < 24; ++size) {
    SCOPED_TRACE(size);
    expect_as_snprintf<kMixed>(size, 12L, "title", "ID", -7);
  }
}

// An encoding that puts each LF as CR LF, as text mode sends it.
struct CrLf {
  static constexpr std::size_t kMostPerByte = 2;
  static constexpr char* copy(char* out, const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      if (text[i] == '\n') *out++ = '\r';
      *out++ = text[i];
    }
    return out;
  }
};

// A layout as snprintf gives it, and in an encoding when the text is sure
// to fit: then it is snprintf's whole text with CR LF for each LF, and
// nothing is written behind it.  Gives whether the encoding wrote it.
template <const std::string_view& Format, typename... Args>
bool expect_layout_as_snprintf(std::size_t size, Args... args) {
  expect_as_snprintf<Format>(size, args...);
  std::string expected(size + 8, '\x7F');
  const int expected_length = std::snprintf(expected.data(), size, Format.data(), args...);
  std::string sent(2 * size + 8, '\x7F');
  const int sent_length = print_format<Format, CrLf>(sent.data(), size, args...);
  if (sent_length < 0) return false;
  EXPECT_LT(expected_length, static_cast<int>(size));
  const std::string whole = expected.substr(0, static_cast<std::size_t>(expected_length));
  EXPECT_EQ(sent.substr(0, static_cast<std::size_t>(sent_length)), testing::crlf(whole));
  EXPECT_EQ(sent.find_first_not_of('\x7F', static_cast<std::size_t>(sent_length)),
            std::string::npos);
  return true;
}

// Every layout of the records, with random values of every size a record
// can hold, and with texts of every length up to a screen line, now and
// then with line feeds in them.
TEST(PrintFormatTest, LayoutsAsSnprintf) {
  std::mt19937 random(19940514);
  auto number = [&] {
    switch (random() % 4) {
      case 0: return static_cast<int>(random() % 10);
      case 1: return static_cast<int>(random() % 200);
      case 2: return static_cast<int>(static_cast<std::int16_t>(random()));
      default: return static_cast<int>(random());
    }
  };
  auto text = [&] {
    std::string t(random() % 90, 'x');
    for (char& c : t) c = static_cast<char>(0x20 + random() % 0xDF);
    if (!t.empty() && random() % 4 == 0) t[random() % t.size()] = '\n';
    return t;
  };
  int sent = 0;  // layouts that the encoding wrote
  for (int round = 0; round < 3000; ++round) {
    const std::string a = text(), b = text(), c = text(), d = text(), e = text();
    const long n = static_cast<long>(static_cast<std::int32_t>(random()));
    const std::size_t size = random() % 8 == 0 ? random() % 200 : 512;
    SCOPED_TRACE(round);
    sent += expect_layout_as_snprintf<lit::kVirtualFormat>(size, a.c_str(), number(), b.c_str(),
                       c.c_str(), d.c_str(), number(), number(), number(), number(), number(),
                       n, number(), number(), e.c_str());
    sent += expect_layout_as_snprintf<lit::kMailLayout>(size, n, number(), number(), number(), number(),
                       number(), number(), a.c_str(), b.c_str(), c.c_str());
    sent += expect_layout_as_snprintf<lit::kBoardLayout>(size, n, n, a.c_str(), b.c_str(), number(),
                       number(), number(), number(), number(), number(), c.c_str());
    sent += expect_layout_as_snprintf<lit::kCommentLayout>(size, n, n, a.c_str(), b.c_str(), number(),
                       number(), number(), number(), number(), number(), c.c_str(), number());
  }
}

}  // namespace
}  // namespace tolvane

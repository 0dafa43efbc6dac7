#include "scan/reply_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "testing/capture_fixture.h"

namespace tolvane {
namespace {

using ::tolvane::testing::sjis;

// Folds into a buffer of exactly strlen(title) + 1 bytes, so that the
// address sanitizer sees any write past the promised size.
std::string folded(const std::string& title) {
  const auto buffer = std::make_unique<char[]>(title.size() + 1);
  fold_bytes(title.c_str(), title.size(), buffer.get());
  return std::string(buffer.get());
}

std::string re(std::int64_t number) {
  return "Re:" + std::to_string(number) + "\n";
}

struct Case {
  std::int32_t own_number;
  std::string title;
  std::int16_t result;
};

void expect_results(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(find_reply_reference(c->title.c_str(), c->own_number),
              c->result)
        << "own number " << c->own_number << ", title \"" << c->title
        << "\"";
  }
}

TEST(ReplyReferenceTest, WorkedExamples) {
  struct Example {
    std::int32_t own_number;
    std::string title;
    std::string folded;
    std::int16_t result;
  };
  const Example examples[] = {
      {130, sjis("Re:#123 こんにちは\n"), sjis("RE:#123 こんにちは\n"), 123},
      {140, sjis("ＲＥ＞１２３ お返事\n"), sjis("RE>123 お返事\n"), 123},
      {50, sjis("re 45 について\n"), sjis("RE 45 について\n"), 45},
      {80, "Res#77\n", "RES#77\n", 77},
      {60, sjis("#45 の件\n"), sjis("#45 の件\n"), 45},
      {20, "Re:Re: 12\n", "RE:RE: 12\n", 0},
      {7, sjis("SCORE 5 です\n"), sjis("SCORE 5 です\n"), 5},
      {50, "Re:123\n", "RE:123\n", 0},
      {50, "Re:9950\n", "RE:9950\n", 9950},
      {500, "Re:300\n", "RE:300\n", 0},
      {500, "Re:301\n", "RE:301\n", 301},
      {30, "# 12\n", "# 12\n", 0},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.title);
    EXPECT_EQ(folded(e.title), e.folded);
    EXPECT_EQ(find_reply_reference(e.title.c_str(), e.own_number), e.result);
  }
}

TEST(FoldTitleTest, FullWidthFormsAndLetters) {
  struct Fold {
    std::string title;
    std::string folded;
  };
  const Fold folds[] = {
      {sjis("ａｂｃ　ＸＹＺ０９＃＞：\n"), "ABC XYZ09#>:\n"},
      {sjis("”’‘￥￣\n"), "\"'`\\~\n"},
      // Signs the table does not hold keep their two bytes.
      {sjis("＼～｀コメント\n"), sjis("＼～｀コメント\n")},
      // Half-width katakana are single bytes above 0x7F: not letters.
      {sjis("ｶﾀｶﾅ abc\n"), sjis("ｶﾀｶﾅ ABC\n")},
      // The second byte of a pair is never upper-cased, even when it
      // looks like a lower-case letter (0x8161 is ∥).
      {"\x81\x61x\n", "\x81\x61X\n"},
      // A lead byte at the end pairs with nothing and is kept as it is.
      {"re:12\x81", "RE:12\x81"},
      {"\x82", "\x82"},
      {"", ""},
  };
  for (const Fold& f : folds) {
    EXPECT_EQ(folded(f.title), f.folded) << f.title;
  }
}

TEST(ReplyReferenceTest, PatternForms) {
  const Case cases[] = {
      // In state "after the sign" an R begins a new RE.
      {12, "RE#RE 12\n", 12},
      // An R right after R breaks the pattern; so does a second sign.
      {12, "RRE 12\n", 0},
      {12, "##12\n", 0},
      {12, "RE##12\n", 0},
      // Separators may stand between every part of the pattern.
      {12, "Res # 12\n", 12},
      {12, sjis("ｒｅ：１２\n"), 12},
      {20, sjis("Ｒｅ　：＞　12\n"), 12},
      // A read of zero names nothing; the number after it is in state 0.
      {5, "RE0 5\n", 0},
      {5, "#00 5\n", 0},
      // ...but the second pass still finds a number after a sign.
      {7, "Re:0 #7\n", 7},
      // Leading zeros belong to the number.
      {12, "#0012\n", 12},
      // The walk goes byte by byte: the second byte of コ is "R".
      {12, sjis("コE12\n"), 12},
      // A lead byte as the last byte of the title.
      {12, "Re:12\x81", 12},
      {12, "#12\x82", 12},
      {12, "\x81", 0},
      {12, "", 0},
  };
  expect_results(std::begin(cases), std::end(cases));
}

TEST(ReplyReferenceTest, AcceptanceWindow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const Case cases[] = {
      // A message may name itself, never a later one.
      {130, re(130), 130},
      {130, re(131), 0},
      // 9999 is refused even where the window holds it; 9998 is not.
      {9999, re(9999), 0},
      {10, re(9999), 0},
      {9998, re(9998), 9998},
      {10, re(9998), 9998},
      {0, re(0), 0},
      // The window wraps at 10000: own number 50 reaches back to 9851.
      {50, re(9851), 9851},
      {50, re(9850), 0},
      // Own numbers are 32-bit: 70000 ends its window at 0 (mod 10000).
      {70000, re(9900), 9900},
      {70000, re(9800), 0},
      {70000, re(4464), 0},  // 70000 cut to 16 bits would be 4464
      // Negative differences count from below: -1234 is 8766 mod 10000.
      {-1234, re(8766), 8766},
      {-1234, re(8567), 8567},
      {-1234, re(8566), 0},
      {-1234, re(8767), 0},
      // The extremes do not overflow.
      {kMin, re(6352), 6352},
      {kMax, re(3647), 3647},
      {kMax, re(3648), 0},
  };
  expect_results(std::begin(cases), std::end(cases));
}

TEST(ReplyReferenceTest, LongDigitRunsAreRefusedNotWrapped) {
  const Case cases[] = {
      {5, re(10005), 0},       // not taken modulo 10000
      {5, re(65541), 0},       // not wrapped at 16 bits
      {5, re(4294967301), 0},  // not wrapped at 32 bits
      {9012, "#123456789012\n", 0},
      {9012, "Re: 123456789012\n", 0},
  };
  expect_results(std::begin(cases), std::end(cases));
}

TEST(ReplyReferenceTest, TitlesLongerThanTheBufferAreSafe) {
  const std::string early = "Re:12" + std::string(300, 'x');
  EXPECT_EQ(find_reply_reference(early.c_str(), 12), 12);

  // A pair split by the end of the buffer, and lead bytes throughout.
  const std::string split = std::string(kFoldBufferSize - 2, 'x') + "\x82\x60";
  EXPECT_EQ(find_reply_reference(split.c_str(), 12), 0);
  const std::string leads(500, '\x81');
  EXPECT_EQ(find_reply_reference(leads.c_str(), 12), 0);
}

}  // namespace
}  // namespace tolvane

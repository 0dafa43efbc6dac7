/*
 * Compares both notes byte for byte with the whole expected text, passed through sjis, so wording,
 * order, separators and line ends are all pinned.
 */
#include "cli/summary.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/capture_fixture.h"

namespace tolvane {
namespace {

using testing::sjis;

TEST(SummaryTest, CountsOfEachKindConverted) {
  const std::string name = "day1.j&p";
  struct Case {
    RecordTally tally;
    const std::string* output;
    std::string line;
  };
  // The tally's numbers run mail, corner, library, usage, announcements: {0, 1, 3, 1, 12} drops
  // mail and starts at corner 1. The two all-zero cases expect one text, with and without a file
  // name.
  const Case cases[] = {
      {{2, 5, 0, 0, 0}, nullptr, "tolvane: メール 2件、コーナー 5件を変換しました.\n"},
      {{0, 1, 3, 1, 12}, &name,
       "tolvane: コーナー 1件、ファイル 3件、ご利用実績 1件、お知らせ 12件を \"day1.j&p\" "
       "に書き込みました.\n"},
      {{0, 0, 0, 0, 0}, nullptr,
       "tolvane: J&P HOTLINE の画面が見つかりませんでした. "
       "J&P HOTLINE のキャプチャ (シフトJIS) か確かめてください.\n"},
      {{0, 0, 0, 0, 0}, &name,
       "tolvane: J&P HOTLINE の画面が見つかりませんでした. "
       "J&P HOTLINE のキャプチャ (シフトJIS) か確かめてください.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(summary_note(c.tally, c.output), sjis(c.line));
  }
}

TEST(SummaryTest, WordsPassedOver) {
  CommandLine line;
  EXPECT_EQ(passed_over_note(line), "");
  line.unknown_options = {"-X", "--verbose"};
  // Only the second entry has the flag set, so two options and two replacements give five lines,
  // the last being the hint with out.txt.
  line.replaced_logs = {{"a.log", "b.log", false}, {"day1.log", "out.txt", true}};
  EXPECT_EQ(passed_over_note(line),
            sjis("tolvane: オプション \"-X\" は不明なので無視しました.\n"
                 "tolvane: オプション \"--verbose\" は不明なので無視しました.\n"
                 "tolvane: ログファイル \"a.log\" は \"b.log\" に置き換えました.\n"
                 "tolvane: ログファイル \"day1.log\" は \"out.txt\" に置き換えました.\n"
                 "tolvane: 出力ファイル名は -F に続けて空白なしで書きます: -Fout.txt\n"));
}

}  // namespace
}  // namespace tolvane

#include "cli/summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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
    EXPECT_EQ(summary_note(c.tally, c.output).text, sjis(c.line));
  }
}

// The names in the notes: each exactly where its bytes are, and nothing
// else (the list of kinds is CP932 text).
std::vector<std::string> names_in(const lit::ConsoleText& note) {
  std::vector<std::string> names;
  for (const auto& [offset, length] : note.names) names.push_back(note.text.substr(offset, length));
  return names;
}

TEST(SummaryTest, NamesKeepTheirBytes) {
  const std::string name = "\xE4\xBC\x9A\xE8\xAD\xB0.j&p";  // 会議.j&p in UTF-8
  const lit::ConsoleText note = summary_note({2, 0, 0, 0, 0}, &name);
  EXPECT_EQ(names_in(note), std::vector<std::string>{name});
  EXPECT_EQ(note.text, sjis("tolvane: メール 2件を \"") + name + sjis("\" に書き込みました.\n"));
  EXPECT_TRUE(summary_note({2, 0, 0, 0, 0}, nullptr).names.empty());

  CommandLine line;
  line.unknown_options = {"-\xE4"};
  line.replaced_logs = {{"a.log", "b.log", true}};
  EXPECT_EQ(names_in(passed_over_note(line)),
            (std::vector<std::string>{"-\xE4", "a.log", "b.log", "b.log"}));
}

TEST(SummaryTest, WordsPassedOver) {
  CommandLine line;
  EXPECT_EQ(passed_over_note(line).text, "");
  line.unknown_options = {"-X", "--verbose"};
  line.replaced_logs = {{"a.log", "b.log", false}, {"day1.log", "out.txt", true}};
  EXPECT_EQ(passed_over_note(line).text,
            sjis("tolvane: オプション \"-X\" は不明なので無視しました.\n"
                 "tolvane: オプション \"--verbose\" は不明なので無視しました.\n"
                 "tolvane: ログファイル \"a.log\" は \"b.log\" に置き換えました.\n"
                 "tolvane: ログファイル \"day1.log\" は \"out.txt\" に置き換えました.\n"
                 "tolvane: 出力ファイル名は -F に続けて空白なしで書きます: -Fout.txt\n"));
}

// An option written as a path is named when its first component is no
// folder; one whose folder is there was read as meant.
TEST(SummaryTest, OptionThatLooksLikeAPath) {
  // The first folder of the current one, from the root of its drive.
  std::string here = std::filesystem::current_path().string();
  std::replace(here.begin(), here.end(), '\\', '/');
  here.erase(0, here.find('/'));
  const std::string folder = here.substr(0, here.find('/', 1));
  ASSERT_GE(folder.size(), 2u);

  CommandLine line;
  const std::string absent = "/Absent-folder-of-tolvane/day1.log";
  line.slash_options = {absent, folder + "/day1.log"};
  const lit::ConsoleText note = passed_over_note(line);
  EXPECT_EQ(note.text, sjis("tolvane: \"" + absent +
                            "\" はオプション /A と読みました: フォルダ /Absent-folder-of-tolvane "
                            "はありません.\n"));
  EXPECT_EQ(names_in(note), (std::vector<std::string>{absent, "/A", "/Absent-folder-of-tolvane"}));
}

}  // namespace
}  // namespace tolvane

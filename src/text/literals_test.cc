// Every Shift JIS text of the converter against its Unicode text, written
// here independently and converted by the C library's iconv.
#include "text/literals.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "testing/capture_fixture.h"

namespace tolvane {
namespace {

using ::tolvane::testing::sjis;

// Bytes shown as hex, so that a mismatch tells which byte differs.
std::string hex(std::string_view bytes) {
  // Indexed by half a byte at a time, high half first: 0x8E picks entries 8 and 14 and comes out
  // as "8E".
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, a CP932 byte such as 0x82 is negative, and shifting it as it is would
    // index before the table.
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
    // The space keeps the bytes apart, so two bytes 0x82 0xB2 read "82 B2 ". The last byte gets
    // one as well, which cannot upset a comparison because both sides pass through this function.
    out += ' ';
  }
  return out;
}

// For texts that are not compared over a fixed length.
constexpr std::size_t kNoFixedLength = 0;

// One row of the table: a constant of literals.h beside the text that it must encode. The members
// only point at string literals, which live as long as the program.
struct Literal {
  // The constant's identifier, which names the failing row in the test's output.
  const char* name;
  std::string_view constant;
  std::string_view unicode;  // UTF-8
  std::size_t bytes;         // the compared length, or kNoFixedLength
};

// Takes the trace name and the value from one identifier, so the two cannot drift apart:
// LITERAL(kNoticeMark, "【", 2) becomes {"kNoticeMark", lit::kNoticeMark, "【", 2}. A new constant
// is checked only once it has a row below.
#define LITERAL(name, unicode, bytes) {#name, lit::name, unicode, bytes}

// A full-width space below is U+3000; ﾌｧｲﾙ and the like are half-width
// katakana, one byte each.
const Literal kLiterals[] = {
    // Screen lines recognised by the scan loop.
    LITERAL(kLoginMark, " Access to \"J&P HOTLINE\"", 24),
    LITERAL(kUsageMark, "~  ご利用実績  ID:", 18),
    LITERAL(kMailMenuMark, "＊＊＊　電子メール　コマンド　＊＊＊", 36),
    LITERAL(kCornerMenuMark, "＊＊＊　コーナーコマンド　＊＊＊", 32),
    LITERAL(kSelectionPrompt, "番号またはコマンド　( [RET] 戻る ) =", 36),
    LITERAL(kCommandPrompt, "番号またはコマンド", 18),
    LITERAL(kTitleTableInvalidator, " ) = G", 6),
    LITERAL(kTitleTableStart, "１．", 4),
    LITERAL(kReceivedListHeader,
            "番号  　受信日　 受信時   送信者    タイトル", 44),
    LITERAL(kSentListHeader,
            "番号  　送信日　 送信時   送信者    タイトル", 44),
    LITERAL(kFileListHeader,
            "番号  　受信日　 送信者  ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名   ﾀｲﾄﾙ", 52),
    LITERAL(kNoMoreMessages, "この他にメッセージは登録されていません", 38),
    LITERAL(kZeroNumberLine, "00000  v", 8),
    LITERAL(kReadMailPrompt, "このメールを読みますか ( Y", 26),

    // Login screen.
    LITERAL(kLoginBanner, "      << J&P HOTLINE >>", 23),
    LITERAL(kUserIdLine, " USER_ID: ", 10),
    LITERAL(kPasswordLine, "PASSWORD: ", 10),
    LITERAL(kCurrentLoginLine, "　　　　　今回のログインは　", 28),
    LITERAL(kPreviousLoginLine, "  　　　　前回のログインは　", 28),
    LITERAL(kNoticeMark, "【", 2),
    LITERAL(kDatedMarkWide, "　＜", 4),
    LITERAL(kDatedMarkOne, " ＜", 3),
    LITERAL(kDatedMarkTwo, "  ＜", 4),
    LITERAL(kLoginTimeFormat, "%2d年%3d月%3d日%5d時%3d分%3d", kNoFixedLength),
    LITERAL(kAnnouncementFormat,
            "@@@News,0,お知らせ,JH713498, ,%02d/%02d/%02d,%02d:%02d\n"
            "@@@1,0,99,%s",
            kNoFixedLength),
    LITERAL(kAnnouncementSeparator, "\n番号またはコマンド=\n\n",
            kNoFixedLength),

    // Corner menu.
    LITERAL(kFullWidthSpace, "　", 2),
    LITERAL(kFullWidthFullStop, "．", 2),

    // Lines that end or refuse a displayed message.
    LITERAL(kCommandHelpMark, "＊＊　コマンド説明　＊＊", 24),
    LITERAL(kTitleListMark, "タイトル一覧表示", 16),
    LITERAL(kDeleteMailPrompt, "このメールを削除しますか ( Y", 28),
    LITERAL(kDownloadPrompt, "ダウンロードしますか ( Y", 24),
    LITERAL(kUserInfoMark, "ユーザー利用情報", 16),

    // Record kinds and fixed corner names.
    LITERAL(kKindMail, "Mail", kNoFixedLength),
    LITERAL(kKindBoard, "Board", kNoFixedLength),
    LITERAL(kKindOsl, "OSL", kNoFixedLength),
    LITERAL(kKindInfo, "INFO", kNoFixedLength),
    LITERAL(kCornerNameMail, "メール", kNoFixedLength),
    LITERAL(kCornerNameUnknown, "＊不明＊", kNoFixedLength),
    LITERAL(kCornerNameUsage, "料金情報", kNoFixedLength),
    LITERAL(kSingleSpace, " ", 1),

    // Record headers.
    LITERAL(kVirtualFormat,
            "@@@%s,%d,%s,%s,%s,%02d/%02d/%02d,%02d:%02d\n@@@%ld,%d,%d,%s",
            kNoFixedLength),
    LITERAL(kMailLayout,
            "#%08ld         %02d/%02d/%02d    %02d:%02d:%02d\n"
            "\n"
            "発信者：%-8s  ＊不明＊\n"
            "受信者：%-8s  あなた\n"
            "\n"
            "文書名：%s",
            kNoFixedLength),
    LITERAL(kBoardLayout,
            "#%ld/%ld　%s\n"
            "★タイトル (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n"
            "%s★内容\n",
            kNoFixedLength),
    LITERAL(kCommentLayout,
            "#%ld/%ld　%s\n"
            "★タイトル (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n"
            "%s★内容%60dへのコメント\n",
            kNoFixedLength),

    // Usage text, version and console messages.
    LITERAL(kUsageText,
            "\atolvane 1.0.0  by the tolvane project\n"
            "  J&P HOTLINE → PC-VAN ログファイル変換\n"
            "    使用方法: tolvane logfile [-option -option ..]\n"
            "      options\n"
            "        -Ffilename  出力ファイルの指定\n"
            "        -S          標準出力への表示を抑制\n"
            "        -T          標準出力へタイトルを表示(デフォルト)\n"
            "        -A          標準出力へ全結果を表示\n"
            "        -R          コメント関係を追跡\n"
            "        -V          VUEBOX virtual formatを出力\n",
            kNoFixedLength),
    LITERAL(kVersionText, "tolvane 1.0.0\n", kNoFixedLength),
    LITERAL(kNoLogNameMessage, "\aログファイル名を指定してください.\n",
            kNoFixedLength),
    LITERAL(kLogOpenFailedMessage,
            "\aログファイル \"%s\" をオープンできません.\n", kNoFixedLength),
    LITERAL(kOutputOpenFailedMessage,
            "\a出力ファイル \"%s\" をオープンできません.\n", kNoFixedLength),
    LITERAL(kOutputWriteFailedMessage,
            "\a出力ファイル \"%s\" に書き込めません.\n", kNoFixedLength),
    LITERAL(kConsoleWriteFailedMessage, "\a標準出力に書き込めません.\n",
            kNoFixedLength),
    LITERAL(kLogReadFailedMessage,
            "\aログファイル \"%s\" を読み込めません.\n", kNoFixedLength),
    LITERAL(kOutputIsLogMessage,
            "\a出力ファイル \"%s\" はログファイルと同じです.\n",
            kNoFixedLength),
    LITERAL(kStandardOutputIsLogMessage, "\a標準出力はログファイルと同じです.\n",
            kNoFixedLength),
    LITERAL(kTemporaryFileFailedMessage, "\a一時ファイルに書き込めません.\n",
            kNoFixedLength),
    LITERAL(kOutputCutRecordMessage,
            "\a出力ファイル \"%s\" はレコードの途中で終わっています.\n", kNoFixedLength),
    LITERAL(kOutOfMemoryMessage, "\aメモリが足りません.\n", kNoFixedLength),
};

#undef LITERAL

// Walks the whole table with EXPECT checks, so one run reports every row that differs instead of
// stopping at the first.
TEST(LiteralsTest, EachIsTheCodePageFormOfItsText) {
  for (const Literal& literal : kLiterals) {
    SCOPED_TRACE(literal.name);
    // The expected bytes come from the UTF-8 column alone, never from the constant, so a mistyped
    // escape in literals.h cannot confirm itself.
    const std::string expected = sjis(literal.unicode);
    EXPECT_EQ(hex(literal.constant), hex(expected));
    // The length is a second, separate check: it still fails when a constant and its Unicode text
    // are changed together. It counts CP932 bytes, not characters; for kUsageMark that is 3 for "~
    // ", 10 for the five full-width characters and 5 for "  ID:", 18 in all.
    if (literal.bytes != kNoFixedLength) {
      EXPECT_EQ(literal.constant.size(), literal.bytes);
    }
  }
}

// The lines of `text`, each without its line feed.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's bytes, so they are good only as long as those are.
  std::vector<std::string_view> lines;
  // Stopping at empty text means that a closing line feed adds no empty last line, while empty
  // lines in between are kept: "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line feed, end is npos and substr takes all that is left.
    lines.push_back(text.substr(0, end));
    // npos is tested first because npos + 1 wraps to 0: nothing would be removed and the loop
    // would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// The table test proves the bytes of the usage text; this one proves its shape, which a matching
// edit of both copies could spoil unnoticed.
TEST(LiteralsTest, UsageTextLayout) {
  const std::string_view text = lit::kUsageText;
  // lines_of gives the same lines with or without a final line feed, so the feed needs a check of
  // its own.
  ASSERT_EQ(text.back(), '\n');
  const auto lines = lines_of(text);
  // Four heading lines, 0 to 3, and one line for each of the six options. ASSERT, because the
  // checks below index into the vector.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].front(), '\a');
  EXPECT_NE(lines[0].find("  by "), std::string_view::npos);
  // The option descriptions line up at column 20.
  for (std::size_t i = 4; i < lines.size(); ++i) {
    // The trace prints the line itself, in raw CP932 bytes.
    SCOPED_TRACE(lines[i]);
    // Must stop the test on failure, since the checks below read the byte at index 20.
    ASSERT_GT(lines[i].size(), 20u);
    // Eight spaces and the hyphen make the nine bytes.
    EXPECT_EQ(lines[i].substr(0, 9), "        -");
    // A blank at 19 and none at 20 pin the start of the description exactly. The longest option
    // shows the fit: 8 spaces, 10 bytes of "-Ffilename" and 2 spaces reach column 20, counted from
    // 0. All bytes before it are ASCII, so bytes and screen columns agree.
    EXPECT_EQ(lines[i][19], ' ');
    EXPECT_NE(lines[i][20], ' ');
  }
}

}  // namespace
}  // namespace tolvane

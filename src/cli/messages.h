// The texts that the command line shows on the console: the usage text,
// the version and the messages of a failed run, each written as its text
// (sjis_literal<u8"…"> makes the CP932 bytes).  The version is the project's, from
// CMakeLists.txt (TOLVANE_VERSION).
#ifndef TOLVANE_CLI_MESSAGES_H_
#define TOLVANE_CLI_MESSAGES_H_

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/sjis_literal.h"

#ifndef TOLVANE_VERSION
#error "TOLVANE_VERSION is the project version, defined by CMakeLists.txt"
#endif

namespace tolvane::lit {

// The option descriptions start at column 20.
inline constexpr std::string_view kUsageText =
    sjis_literal<u8"\atolvane " TOLVANE_VERSION u8"  by the tolvane project\n"
         u8"  J&P HOTLINE → PC-VAN ログファイル変換\n"
         u8"    使用方法: tolvane logfile [-option -option ..]\n"
         u8"      options\n"
         u8"        -Ffilename  出力ファイルの指定\n"
         u8"        -S          標準出力への表示を抑制\n"
         u8"        -T          標準出力へタイトルを表示(デフォルト)\n"
         u8"        -A          標準出力へ全結果を表示\n"
         u8"        -R          コメント関係を追跡\n"
         u8"        -V          VUEBOX virtual formatを出力\n">;

// The short help that was asked for (-h, /h) rings no bell.
inline constexpr std::string_view kHelpText = kUsageText.substr(1);

// The texts `Pieces` as one, made when the program is compiled.  A text
// too long for one sjis_literal (compilers bound the steps of a constant
// evaluation, Clang's to about a thousand characters of it) is made of
// several.
template <const std::string_view&... Pieces>
struct JoinedText {
  static constexpr std::size_t kSize = (Pieces.size() + ...);
  static constexpr std::array<char, kSize> kBytes = [] {
    std::array<char, kSize> bytes{};
    std::size_t at = 0;
    for (std::string_view part : {Pieces...}) {
      for (char c : part) bytes[at++] = c;
    }
    return bytes;
  }();
  static constexpr std::string_view kText{kBytes.data(), kSize};
};

// The help for people (--help): every option in both its forms, how a
// bare -F names its file, the exit statuses and where the manual and the
// viewer are.  It goes out in the terminal's encoding, and through a pipe
// in the locale's: it is no record.
inline constexpr std::string_view kHelpIntroduction =
    sjis_literal<u8"tolvane " TOLVANE_VERSION u8": J&P HOTLINE のキャプチャログ (シフトJIS) を\n"
         u8"PC-VAN ログ形式, VUEBOX virtual format, JSON Lines のレコードに変換します.\n"
         u8"\n"
         u8"使用方法: tolvane logfile [-option -option ..]\n"
         u8"\n"
         u8"オプションは - でも / でも始まり, 大文字でも小文字でも同じです.\n"
         u8"ログファイル名の前にも後にも置けます.\n"
         u8"同じ設定のオプションは最後のものが有効です.\n"
         u8"\n">;
inline constexpr std::string_view kHelpOutputFile =
    sjis_literal<u8"  -Ffilename  /Ffilename  全レコードを本文とともに filename に追加する\n"
         u8"  -F          /F          同じく, ログファイル名から作る名前に追加する:\n"
         u8"                          拡張子を .j&p (-V では .vf, --json では .jsonl) に\n"
         u8"                          替え, ベース名を 8 バイトに切る (文字の途中では\n"
         u8"                          切らない). day1.log は day1.j&p,\n"
         u8"                          VERYLONGNAME.TXT は VERYLONG.j&p.\n"
         u8"                          パイプや /dev/stdin からは名前を作らないので,\n"
         u8"                          -Ffilename で指定する\n">;
inline constexpr std::string_view kHelpOptions =
    sjis_literal<u8"  -S          /S          標準出力への表示を抑制\n"
         u8"  -T          /T          標準出力へタイトルを表示 (デフォルト)\n"
         u8"  -A          /A          標準出力へ全結果を表示\n"
         u8"  -R          /R          コメント関係を追跡\n"
         u8"  -V          /V          VUEBOX virtual format を出力\n"
         u8"  --json                  JSON Lines (UTF-8) を出力\n"
         u8"  -h          /h          短い使用方法を表示\n"
         u8"  -?          /?          短い使用方法を表示して終了ステータス 255\n"
         u8"  --help                  このヘルプを表示\n"
         u8"  --version               バージョンを表示\n"
         u8"\n">;
inline constexpr std::string_view kHelpEnd =
    sjis_literal<u8"終了ステータス:\n"
         u8"  0    ログを最後まで変換した. -h, --help, --version の後も 0\n"
         u8"  255  使用方法を表示した (引数なし, -?), または変換に失敗した\n"
         u8"\n"
         u8"マニュアル: man tolvane\n"
         u8"ビューア:   インストール先の share/tolvane/viewer/index.html\n"
         u8"            (/usr/local または /usr の下). JSON Lines をブラウザで読む\n">;
inline constexpr std::string_view kLongHelpText =
    JoinedText<kHelpIntroduction, kHelpOutputFile, kHelpOptions, kHelpEnd>::kText;

inline constexpr std::string_view kVersionText = sjis_literal<u8"tolvane " TOLVANE_VERSION u8"\n">;

// A "%s" stands for a file name.
inline constexpr std::string_view kNoLogNameMessage = sjis_literal<u8"\aログファイル名を指定してください.\n">;
inline constexpr std::string_view kNoOutputNameMessage =
    sjis_literal<u8"\a出力ファイル名を指定してください.\n">;
inline constexpr std::string_view kLogOpenFailedMessage =
    sjis_literal<u8"\aログファイル \"%s\" をオープンできません.\n">;
inline constexpr std::string_view kOutputOpenFailedMessage =
    sjis_literal<u8"\a出力ファイル \"%s\" をオープンできません.\n">;
inline constexpr std::string_view kOutputWriteFailedMessage =
    sjis_literal<u8"\a出力ファイル \"%s\" に書き込めません.\n">;
inline constexpr std::string_view kConsoleWriteFailedMessage = sjis_literal<u8"\a標準出力に書き込めません.\n">;
inline constexpr std::string_view kLogReadFailedMessage =
    sjis_literal<u8"\aログファイル \"%s\" を読み込めません.\n">;
inline constexpr std::string_view kOutputIsLogMessage =
    sjis_literal<u8"\a出力ファイル \"%s\" はログファイルと同じです.\n">;
inline constexpr std::string_view kStandardOutputIsLogMessage =
    sjis_literal<u8"\a標準出力はログファイルと同じです.\n">;
inline constexpr std::string_view kTemporaryFileFailedMessage =
    sjis_literal<u8"\a一時ファイルに書き込めません.\n">;
inline constexpr std::string_view kOutputCutRecordMessage =
    sjis_literal<u8"\a出力ファイル \"%s\" はレコードの途中で終わっています.\n">;
inline constexpr std::string_view kOutOfMemoryMessage = sjis_literal<u8"\aメモリが足りません.\n">;

// The summary that a person at a terminal gets on standard error at the
// end of a run (summary.h).  The first "%s" of a summary is the list of
// the kinds converted, each kind's name with its count.
inline constexpr std::string_view kConvertedSummary = sjis_literal<u8"tolvane: %sを変換しました.\n">;
inline constexpr std::string_view kWrittenSummary =
    sjis_literal<u8"tolvane: %sを \"%s\" に書き込みました.\n">;
inline constexpr std::string_view kNothingFoundSummary =
    sjis_literal<u8"tolvane: J&P HOTLINE の画面が見つかりませんでした. "
                 u8"J&P HOTLINE のキャプチャ (シフトJIS) か確かめてください.\n">;
// (Each kind's name is its summary_word in output/record_kind.h.)
inline constexpr std::string_view kCountUnit = sjis_literal<u8"件">;
inline constexpr std::string_view kKindSeparator = sjis_literal<u8"、">;
// Words of the command line that the run passed over.
inline constexpr std::string_view kUnknownOptionNote =
    sjis_literal<u8"tolvane: オプション \"%s\" は不明なので無視しました.\n">;
inline constexpr std::string_view kReplacedLogNote =
    sjis_literal<u8"tolvane: ログファイル \"%s\" は \"%s\" に置き換えました.\n">;
inline constexpr std::string_view kBareOutputOptionHint =
    sjis_literal<u8"tolvane: 出力ファイル名は -F に続けて空白なしで書きます: -F%s\n">;
// An argument that looks like a path from the root, read as an option
// because its first component names no folder: the argument, the option
// by its name (/A) and that component.
inline constexpr std::string_view kSlashOptionNote =
    sjis_literal<u8"tolvane: \"%s\" はオプション %s と読みました: フォルダ %s はありません.\n">;
// The system's reason for a failure, GNU style, under the failure's
// message at a terminal: the file's name and the reason in the system's
// words ("No such file or directory").
inline constexpr std::string_view kFailureReason = "tolvane: %s: %s\n";
// The same for standard output, which has no name of its own.
inline constexpr std::string_view kConsoleFailureReason = sjis_literal<u8"tolvane: 標準出力: %s\n">;

// `message` with each "%s" in turn replaced by the next of `values`.
inline std::string with_values(std::string_view message,
                               std::initializer_list<std::string_view> values) {
  std::string text;
  for (std::string_view value : values) {
    const std::size_t at = message.find("%s");
    if (at == std::string_view::npos) break;
    text.append(message.substr(0, at)).append(value);
    message.remove_prefix(at + 2);
  }
  return text.append(message);
}

// A text for the console with the names it holds (of files, and words of
// the command line), which keep their bytes: `text` is what files and
// pipes get, CP932 around the names' own bytes, and `names` the places of
// the names in it, in order, which a terminal shows as typed rather than
// as CP932 (os/console.h).
struct ConsoleText {
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> names;  // offset, length

  ConsoleText() = default;
  ConsoleText(std::string_view plain) : text(plain) {}

  bool empty() const { return text.empty(); }

  ConsoleText& operator+=(const ConsoleText& more) {
    for (const auto& [offset, length] : more.names) names.emplace_back(text.size() + offset, length);
    text += more.text;
    return *this;
  }
};

// `message` with each "%s" in turn replaced by the next of `names`, each
// marked as a name.
inline ConsoleText with_names(std::string_view message,
                              std::initializer_list<std::string_view> names) {
  ConsoleText text;
  for (std::string_view name : names) {
    const std::size_t at = message.find("%s");
    if (at == std::string_view::npos) break;
    text.text.append(message.substr(0, at));
    text.names.emplace_back(text.text.size(), name.size());
    text.text.append(name);
    message.remove_prefix(at + 2);
  }
  text.text.append(message);
  return text;
}

}  // namespace tolvane::lit

#endif  // TOLVANE_CLI_MESSAGES_H_

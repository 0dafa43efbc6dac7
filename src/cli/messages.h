// The texts that the command line shows on the console: the usage text,
// the version and the messages of a failed run, each written as its text
// (sjis_literal<u8"…"> makes the CP932 bytes).  The version is the project's, from
// CMakeLists.txt (TOLVANE_VERSION).
#ifndef TOLVANE_CLI_MESSAGES_H_
#define TOLVANE_CLI_MESSAGES_H_

#include <initializer_list>
#include <string>
#include <string_view>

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

// Help that was asked for (-h, --help) rings no bell.
inline constexpr std::string_view kHelpText = kUsageText.substr(1);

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

}  // namespace tolvane::lit

#endif  // TOLVANE_CLI_MESSAGES_H_

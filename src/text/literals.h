// All Shift JIS texts of the converter, as CP932 byte strings.  The comment
// above each one is its Unicode text; literals_test.cc converts those texts
// with iconv and checks every byte.
#ifndef TOLVANE_TEXT_LITERALS_H_
#define TOLVANE_TEXT_LITERALS_H_

#include <string_view>

namespace tolvane::lit {

// ---- Screen lines recognised by the scan loop ----

//  Access to "J&P HOTLINE"
inline constexpr std::string_view kLoginMark = " Access to \"J&P HOTLINE\"";

// ~  ご利用実績  ID:
inline constexpr std::string_view kUsageMark = "~  \x82\xB2\x97\x98\x97p\x8E\xC0\x90\xD1  ID:";

// ＊＊＊　電子メール　コマンド　＊＊＊
inline constexpr std::string_view kMailMenuMark =
    "\x81\x96\x81\x96\x81\x96\x81@\x93" "d\x8Eq\x83\x81\x81[\x83\x8B\x81@\x83R\x83}\x83\x93\x83h\x81@\x81\x96\x81\x96\x81\x96";

// ＊＊＊　コーナーコマンド　＊＊＊
inline constexpr std::string_view kCornerMenuMark =
    "\x81\x96\x81\x96\x81\x96\x81@\x83R\x81[\x83i\x81[\x83R\x83}\x83\x93\x83h\x81@\x81\x96\x81\x96\x81\x96";

// 番号またはコマンド　( [RET] 戻る ) =
inline constexpr std::string_view kSelectionPrompt =
    "\x94\xD4\x8D\x86\x82\xDC\x82\xBD\x82\xCD\x83R\x83}\x83\x93\x83h\x81@( [RET] \x96\xDF\x82\xE9 ) =";

// 番号またはコマンド
inline constexpr std::string_view kCommandPrompt =
    "\x94\xD4\x8D\x86\x82\xDC\x82\xBD\x82\xCD\x83R\x83}\x83\x93\x83h";

//  ) = G
inline constexpr std::string_view kTitleTableInvalidator = " ) = G";

// １．
inline constexpr std::string_view kTitleTableStart = "\x82P\x81" "D";

// 番号  　受信日　 受信時   送信者    タイトル
inline constexpr std::string_view kReceivedListHeader =
    "\x94\xD4\x8D\x86  \x81@\x8E\xF3\x90M\x93\xFA\x81@ \x8E\xF3\x90M\x8E\x9E   \x91\x97\x90M\x8E\xD2    \x83^\x83" "C\x83g\x83\x8B";

// 番号  　送信日　 送信時   送信者    タイトル
inline constexpr std::string_view kSentListHeader =
    "\x94\xD4\x8D\x86  \x81@\x91\x97\x90M\x93\xFA\x81@ \x91\x97\x90M\x8E\x9E   \x91\x97\x90M\x8E\xD2    \x83^\x83" "C\x83g\x83\x8B";

// 番号  　受信日　 送信者  ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名   ﾀｲﾄﾙ
inline constexpr std::string_view kFileListHeader =
    "\x94\xD4\x8D\x86  \x81@\x8E\xF3\x90M\x93\xFA\x81@ \x91\x97\x90M\x8E\xD2  \xCC\xA7\xB2\xD9\xBB\xB2\xBD\xDE  \x93Y\x95t\xCC\xA7\xB2\xD9\x96\xBC   \xC0\xB2\xC4\xD9";

// この他にメッセージは登録されていません
inline constexpr std::string_view kNoMoreMessages =
    "\x82\xB1\x82\xCC\x91\xBC\x82\xC9\x83\x81\x83" "b\x83Z\x81[\x83W\x82\xCD\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1";

// 00000  v
inline constexpr std::string_view kZeroNumberLine = "00000  v";

// このメールを読みますか ( Y
inline constexpr std::string_view kReadMailPrompt =
    "\x82\xB1\x82\xCC\x83\x81\x81[\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x82\xDC\x82\xB7\x82\xA9 ( Y";

// ---- Login screen ----

//       << J&P HOTLINE >>
inline constexpr std::string_view kLoginBanner = "      << J&P HOTLINE >>";

//  USER_ID: 
inline constexpr std::string_view kUserIdLine = " USER_ID: ";

// PASSWORD: 
inline constexpr std::string_view kPasswordLine = "PASSWORD: ";

// 　　　　　今回のログインは　
inline constexpr std::string_view kCurrentLoginLine =
    "\x81@\x81@\x81@\x81@\x81@\x8D\xA1\x89\xF1\x82\xCC\x83\x8D\x83O\x83" "C\x83\x93\x82\xCD\x81@";

//   　　　　前回のログインは　
inline constexpr std::string_view kPreviousLoginLine =
    "  \x81@\x81@\x81@\x81@\x91O\x89\xF1\x82\xCC\x83\x8D\x83O\x83" "C\x83\x93\x82\xCD\x81@";

// 【
inline constexpr std::string_view kNoticeMark = "\x81y";

// 　＜
inline constexpr std::string_view kDatedMarkWide = "\x81@\x81\x83";

//  ＜
inline constexpr std::string_view kDatedMarkOne = " \x81\x83";

//   ＜
inline constexpr std::string_view kDatedMarkTwo = "  \x81\x83";

// %2d年%3d月%3d日%5d時%3d分%3d
inline constexpr std::string_view kLoginTimeFormat = "%2d\x94N%3d\x8C\x8E%3d\x93\xFA%5d\x8E\x9E%3d\x95\xAA%3d";

// @@@News,0,お知らせ,JH713498, ,%02d/%02d/%02d,%02d:%02d\n@@@1,0,99,%s
inline constexpr std::string_view kAnnouncementFormat =
    "@@@News,0,\x82\xA8\x92m\x82\xE7\x82\xB9,JH713498, ,%02d/%02d/%02d,%02d:%02d\n"
    "@@@1,0,99,%s";

// \n番号またはコマンド=\n\n
inline constexpr std::string_view kAnnouncementSeparator =
    "\n"
    "\x94\xD4\x8D\x86\x82\xDC\x82\xBD\x82\xCD\x83R\x83}\x83\x93\x83h=\n"
    "\n";

// ---- Corner menu ----

// 　
inline constexpr std::string_view kFullWidthSpace = "\x81@";

// ．
inline constexpr std::string_view kFullWidthFullStop = "\x81" "D";

// ---- Lines that end or refuse a displayed message ----

// ＊＊　コマンド説明　＊＊
inline constexpr std::string_view kCommandHelpMark =
    "\x81\x96\x81\x96\x81@\x83R\x83}\x83\x93\x83h\x90\xE0\x96\xBE\x81@\x81\x96\x81\x96";

// タイトル一覧表示
inline constexpr std::string_view kTitleListMark = "\x83^\x83" "C\x83g\x83\x8B\x88\xEA\x97\x97\x95\\\x8E\xA6";

// このメールを削除しますか ( Y
inline constexpr std::string_view kDeleteMailPrompt =
    "\x82\xB1\x82\xCC\x83\x81\x81[\x83\x8B\x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82\xA9 ( Y";

// ダウンロードしますか ( Y
inline constexpr std::string_view kDownloadPrompt =
    "\x83_\x83" "E\x83\x93\x83\x8D\x81[\x83h\x82\xB5\x82\xDC\x82\xB7\x82\xA9 ( Y";

// ユーザー利用情報
inline constexpr std::string_view kUserInfoMark = "\x83\x86\x81[\x83U\x81[\x97\x98\x97p\x8F\xEE\x95\xF1";

// ---- Record kinds and fixed corner names ----

// Mail
inline constexpr std::string_view kKindMail = "Mail";

// Board
inline constexpr std::string_view kKindBoard = "Board";

// OSL
inline constexpr std::string_view kKindOsl = "OSL";

// INFO
inline constexpr std::string_view kKindInfo = "INFO";

// メール
inline constexpr std::string_view kCornerNameMail = "\x83\x81\x81[\x83\x8B";

// ＊不明＊
inline constexpr std::string_view kCornerNameUnknown = "\x81\x96\x95s\x96\xBE\x81\x96";

// 料金情報
inline constexpr std::string_view kCornerNameUsage = "\x97\xBF\x8B\xE0\x8F\xEE\x95\xF1";

//  
inline constexpr std::string_view kSingleSpace = " ";

// ---- Record headers ----

// @@@%s,%d,%s,%s,%s,%02d/%02d/%02d,%02d:%02d\n@@@%ld,%d,%d,%s
inline constexpr std::string_view kVirtualFormat = "@@@%s,%d,%s,%s,%s,%02d/%02d/%02d,%02d:%02d\n@@@%ld,%d,%d,%s";

// #%08ld         %02d/%02d/%02d    %02d:%02d:%02d\n\n発信者：%-8s  ＊不明＊\n受信者：%-8s  あなた\n\n文書名：%s
inline constexpr std::string_view kMailLayout =
    "#%08ld         %02d/%02d/%02d    %02d:%02d:%02d\n"
    "\n"
    "\x94\xAD\x90M\x8E\xD2\x81" "F%-8s  \x81\x96\x95s\x96\xBE\x81\x96\n"
    "\x8E\xF3\x90M\x8E\xD2\x81" "F%-8s  \x82\xA0\x82\xC8\x82\xBD\n"
    "\n"
    "\x95\xB6\x8F\x91\x96\xBC\x81" "F%s";

// #%ld/%ld　%s\n★タイトル (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n%s★内容\n
inline constexpr std::string_view kBoardLayout =
    "#%ld/%ld\x81@%s\n"
    "\x81\x9A\x83^\x83" "C\x83g\x83\x8B (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n"
    "%s\x81\x9A\x93\xE0\x97" "e\n";

// #%ld/%ld　%s\n★タイトル (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n%s★内容%60dへのコメント\n
inline constexpr std::string_view kCommentLayout =
    "#%ld/%ld\x81@%s\n"
    "\x81\x9A\x83^\x83" "C\x83g\x83\x8B (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n"
    "%s\x81\x9A\x93\xE0\x97" "e%60d\x82\xD6\x82\xCC\x83R\x83\x81\x83\x93\x83g\n";

// ---- Usage text, version and console messages ----

// \atolvane 1.0.0  by the tolvane project\n  J&P HOTLINE → PC-VAN ログファイル変換\n    使用方法: tolvane logfile [-option -option ..]\n      options\n        -Ffilename  出力ファイルの指定\n        -S          標準出力への表示を抑制\n        -T          標準出力へタイトルを表示(デフォルト)\n        -A          標準出力へ全結果を表示\n        -R          コメント関係を追跡\n        -V          VUEBOX virtual formatを出力\n
inline constexpr std::string_view kUsageText =
    "\atolvane 1.0.0  by the tolvane project\n"
    "  J&P HOTLINE \x81\xA8 PC-VAN \x83\x8D\x83O\x83t\x83@\x83" "C\x83\x8B\x95\xCF\x8A\xB7\n"
    "    \x8Eg\x97p\x95\xFB\x96@: tolvane logfile [-option -option ..]\n"
    "      options\n"
    "        -Ffilename  \x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8Ew\x92\xE8\n"
    "        -S          \x95W\x8F\x80\x8Fo\x97\xCD\x82\xD6\x82\xCC\x95\\\x8E\xA6\x82\xF0\x97}\x90\xA7\n"
    "        -T          \x95W\x8F\x80\x8Fo\x97\xCD\x82\xD6\x83^\x83" "C\x83g\x83\x8B\x82\xF0\x95\\\x8E\xA6(\x83" "f\x83t\x83H\x83\x8B\x83g)\n"
    "        -A          \x95W\x8F\x80\x8Fo\x97\xCD\x82\xD6\x91S\x8C\x8B\x89\xCA\x82\xF0\x95\\\x8E\xA6\n"
    "        -R          \x83R\x83\x81\x83\x93\x83g\x8A\xD6\x8CW\x82\xF0\x92\xC7\x90\xD5\n"
    "        -V          VUEBOX virtual format\x82\xF0\x8Fo\x97\xCD\n";

// tolvane 1.0.0\n
inline constexpr std::string_view kVersionText = "tolvane 1.0.0\n";

// \aログファイル名を指定してください.\n
inline constexpr std::string_view kNoLogNameMessage =
    "\a\x83\x8D\x83O\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2.\n";

// \aログファイル "%s" をオープンできません.\n
inline constexpr std::string_view kLogOpenFailedMessage =
    "\a\x83\x8D\x83O\x83t\x83@\x83" "C\x83\x8B \"%s\" \x82\xF0\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";

// \a出力ファイル "%s" をオープンできません.\n
inline constexpr std::string_view kOutputOpenFailedMessage =
    "\a\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B \"%s\" \x82\xF0\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";

// \a出力ファイル "%s" に書き込めません.\n
inline constexpr std::string_view kOutputWriteFailedMessage =
    "\a\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B \"%s\" \x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1.\n";

// \a標準出力に書き込めません.\n
inline constexpr std::string_view kConsoleWriteFailedMessage =
    "\a\x95W\x8F\x80\x8Fo\x97\xCD\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1.\n";

// \aログファイル "%s" を読み込めません.\n
inline constexpr std::string_view kLogReadFailedMessage =
    "\a\x83\x8D\x83O\x83t\x83@\x83" "C\x83\x8B \"%s\" \x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1.\n";

// \a出力ファイル "%s" はログファイルと同じです.\n
inline constexpr std::string_view kOutputIsLogMessage =
    "\a\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B \"%s\" \x82\xCD\x83\x8D\x83O\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x82\xC5\x82\xB7.\n";

// \a標準出力はログファイルと同じです.\n
inline constexpr std::string_view kStandardOutputIsLogMessage =
    "\a\x95W\x8F\x80\x8Fo\x97\xCD\x82\xCD\x83\x8D\x83O\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x82\xC5\x82\xB7.\n";

// \a一時ファイルに書き込めません.\n
inline constexpr std::string_view kTemporaryFileFailedMessage =
    "\a\x88\xEA\x8E\x9E\x83t\x83@\x83" "C\x83\x8B\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1.\n";

// \a出力ファイル "%s" はレコードの途中で終わっています.\n
inline constexpr std::string_view kOutputCutRecordMessage =
    "\a\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B \"%s\" \x82\xCD\x83\x8C\x83R\x81[\x83h\x82\xCC\x93r\x92\x86\x82\xC5\x8FI\x82\xED\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7.\n";

// \aメモリが足りません.\n
inline constexpr std::string_view kOutOfMemoryMessage =
    "\a\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n";

}  // namespace tolvane::lit

#endif  // TOLVANE_TEXT_LITERALS_H_

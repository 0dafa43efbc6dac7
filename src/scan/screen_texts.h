// The fixed lines of the service's screens that the scan reads, grouped by
// the screen that reads them, each written as its text (sjis_literal<u8"…"> makes
// the CP932 bytes that the log holds).  A full-width space below is U+3000;
// ﾌｧｲﾙ and the like are half-width katakana, one byte each.
#ifndef TOLVANE_SCAN_SCREEN_TEXTS_H_
#define TOLVANE_SCAN_SCREEN_TEXTS_H_

#include <string_view>

#include "text/sjis_literal.h"

namespace tolvane::lit {

// ---- The scan loop: the lines that start a screen ----

inline constexpr std::string_view kLoginMark = sjis_literal<u8" Access to \"J&P HOTLINE\"">;
inline constexpr std::string_view kUsageMark = sjis_literal<u8"~  ご利用実績  ID:">;
inline constexpr std::string_view kTitleTableStart = sjis_literal<u8"１．">;

// ---- Menus and lists, tested on every line ----

inline constexpr std::string_view kMailMenuMark = sjis_literal<u8"＊＊＊　電子メール　コマンド　＊＊＊">;
inline constexpr std::string_view kCornerMenuMark = sjis_literal<u8"＊＊＊　コーナーコマンド　＊＊＊">;
inline constexpr std::string_view kSelectionPrompt =
    sjis_literal<u8"番号またはコマンド　( [RET] 戻る ) =">;
inline constexpr std::string_view kCommandPrompt = sjis_literal<u8"番号またはコマンド">;
inline constexpr std::string_view kTitleTableInvalidator = sjis_literal<u8" ) = G">;
inline constexpr std::string_view kNoMoreMessages =
    sjis_literal<u8"この他にメッセージは登録されていません">;
inline constexpr std::string_view kZeroNumberLine = sjis_literal<u8"00000  v">;

inline constexpr std::string_view kReceivedListHeader =
    sjis_literal<u8"番号  　受信日　 受信時   送信者    タイトル">;
inline constexpr std::string_view kSentListHeader =
    sjis_literal<u8"番号  　送信日　 送信時   送信者    タイトル">;
inline constexpr std::string_view kFileListHeader =
    sjis_literal<u8"番号  　受信日　 送信者  ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名   ﾀｲﾄﾙ">;

// The headers of the three lists: each opens a list of messages, and each
// ends a displayed message.
inline constexpr std::string_view kListHeaders[] = {kReceivedListHeader, kSentListHeader,
                                                    kFileListHeader};

// ---- The login screen ----

inline constexpr std::string_view kLoginBanner = sjis_literal<u8"      << J&P HOTLINE >>">;
inline constexpr std::string_view kUserIdLine = sjis_literal<u8" USER_ID: ">;
inline constexpr std::string_view kPasswordLine = sjis_literal<u8"PASSWORD: ">;
inline constexpr std::string_view kCurrentLoginLine = sjis_literal<u8"　　　　　今回のログインは　">;
inline constexpr std::string_view kPreviousLoginLine = sjis_literal<u8"  　　　　前回のログインは　">;
inline constexpr std::string_view kLoginTimeFormat = sjis_literal<u8"%2d年%3d月%3d日%5d時%3d分%3d">;
inline constexpr std::string_view kNoticeMark = sjis_literal<u8"【">;
inline constexpr std::string_view kDatedMarkWide = sjis_literal<u8"　＜">;
inline constexpr std::string_view kDatedMarkOne = sjis_literal<u8" ＜">;
inline constexpr std::string_view kDatedMarkTwo = sjis_literal<u8"  ＜">;

// ---- A displayed message ----

inline constexpr std::string_view kTitleListMark = sjis_literal<u8"タイトル一覧表示">;
inline constexpr std::string_view kDeleteMailPrompt = sjis_literal<u8"このメールを削除しますか ( Y">;
inline constexpr std::string_view kDownloadPrompt = sjis_literal<u8"ダウンロードしますか ( Y">;

// The lines that end a displayed message.
inline constexpr std::string_view kTerminators[] = {
    kReceivedListHeader, kSentListHeader,   kFileListHeader,
    kTitleListMark,      kDeleteMailPrompt, kDownloadPrompt};

// A mark as the first line after the header: the message was not shown.
inline constexpr std::string_view kCommandHelpMark = sjis_literal<u8"＊＊　コマンド説明　＊＊">;

inline constexpr std::string_view kCornerNameMail = sjis_literal<u8"メール">;
inline constexpr std::string_view kCornerNameUnknown = sjis_literal<u8"＊不明＊">;
inline constexpr std::string_view kSingleSpace = sjis_literal<u8" ">;

// ---- The usage statement ----

inline constexpr std::string_view kUserInfoMark = sjis_literal<u8"ユーザー利用情報">;
inline constexpr std::string_view kCornerNameUsage = sjis_literal<u8"料金情報">;

// ---- The corner menu ----

inline constexpr std::string_view kFullWidthFullStop = sjis_literal<u8"．">;

}  // namespace tolvane::lit

#endif  // TOLVANE_SCAN_SCREEN_TEXTS_H_

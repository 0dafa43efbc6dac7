// The service's screen lines as a user sees them, in UTF-8: the tests'
// own statement of what the screens look like, written apart from the
// converter's texts and turned into Shift JIS by iconv (capture_fixture.h).
#ifndef TOLVANE_TESTING_SCREEN_LINES_H_
#define TOLVANE_TESTING_SCREEN_LINES_H_

#include <string>
#include <string_view>

#include "testing/capture_fixture.h"

namespace tolvane::testing {

// ---- The login block ----

inline const std::string kLoginMark = " Access to \"J&P HOTLINE\"";
inline const std::string kLoginBanner = "      << J&P HOTLINE >>";
// The login times of a sample login.
inline const std::string kCurrentLogin =
    "　　　　　今回のログインは　94年 5月14日 21時07分33秒";
inline const std::string kPreviousLogin =
    "  　　　　前回のログインは　94年 5月10日 08時15分02秒";

// The login screen up to and including the password line.
inline Lines login_screen(std::string_view user_id = "WXYZ0002") {
  return {kLoginMark, kLoginBanner, "", " USER_ID: " + std::string(user_id), "PASSWORD: "};
}

// ---- Menus, lists and prompts ----

inline const std::string kCornerMenu = "＊＊＊　コーナーコマンド　＊＊＊";
inline const std::string kMailMenu = "＊＊＊　電子メール　コマンド　＊＊＊";
inline const std::string kCommandHelp = "＊＊　コマンド説明　＊＊";

// The headers of the lists of received mail or corner messages, of sent
// mail, and of the file library.
inline const std::string kReceivedList = "番号  　受信日　 受信時   送信者    タイトル";
inline const std::string kSentList = "番号  　送信日　 送信時   送信者    タイトル";
inline const std::string kFileList =
    "番号  　受信日　 送信者  ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名   ﾀｲﾄﾙ";
// A line of the list and the header line of a message shown: message
// 123, the date at column 7, the sender at 25 and the title at 35.
inline const std::string kMessage123 = "00123  94-05-14 21:07:45 ABCD0001  こんにちは";
inline const std::string kTitleList = "タイトル一覧表示";
// Shown at column 8 below a list.
inline const std::string kNoMore = "この他にメッセージは登録されていません";

// The command prompt begins so; the selection prompt is one of them.
inline const std::string kCommandPrompt = "番号またはコマンド";
inline const std::string kSelectionPrompt = "番号またはコマンド　( [RET] 戻る ) =";

// The selection prompt with what the user typed after it.
inline std::string select(std::string_view typed) {
  return kSelectionPrompt + " " + std::string(typed);
}

// The prompts around a mail and a file, each to be followed by the
// user's answer.
inline const std::string kReadMailPrompt = "このメールを読みますか ( Y/N ) ? ";
inline const std::string kDeleteMailPrompt = "このメールを削除しますか ( Y/N ) ? ";
inline const std::string kDownloadPrompt = "ダウンロードしますか ( Y/N ) ? ";

// ---- The usage statement ----

// A usage line of 69 bytes, the date at column 52.
inline const std::string kUsageLine =
    "~  ご利用実績  ID:ABCD0001  TARO (5)                94-05-31 23:59:59";

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_SCREEN_LINES_H_

// The texts of the records: the header layouts of the two formats and the
// announcement, each written as its text (sjis_literal<u8"…"> makes the CP932
// bytes that go out).
#ifndef TOLVANE_OUTPUT_RECORD_TEXTS_H_
#define TOLVANE_OUTPUT_RECORD_TEXTS_H_

#include <string_view>

#include "text/sjis_literal.h"

namespace tolvane::lit {

// The virtual format's header: two lines.
inline constexpr std::string_view kVirtualFormat =
    sjis_literal<u8"@@@%s,%d,%s,%s,%s,%02d/%02d/%02d,%02d:%02d\n@@@%ld,%d,%d,%s">;

// The log format's headers of a mail, a corner message and a comment.
inline constexpr std::string_view kMailLayout =
    sjis_literal<u8"#%08ld         %02d/%02d/%02d    %02d:%02d:%02d\n"
         u8"\n"
         u8"発信者：%-8s  ＊不明＊\n"
         u8"受信者：%-8s  あなた\n"
         u8"\n"
         u8"文書名：%s">;

inline constexpr std::string_view kBoardLayout =
    sjis_literal<u8"#%ld/%ld　%s\n"
         u8"★タイトル (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n"
         u8"%s★内容\n">;

inline constexpr std::string_view kCommentLayout =
    sjis_literal<u8"#%ld/%ld　%s\n"
         u8"★タイトル (%-8s)  %2d/%2d/%2d  %2d:%2d  (%3d)\n"
         u8"%s★内容%60dへのコメント\n">;

// An announcement of the login screen is a record of the virtual format
// with these fixed fields; its separator stands in front of a login's
// announcements in the log format.
inline constexpr std::string_view kAnnouncementCornerName = sjis_literal<u8"お知らせ">;
inline constexpr std::string_view kAnnouncementSender = sjis_literal<u8"JH713498">;
inline constexpr std::string_view kAnnouncementExtra = sjis_literal<u8" ">;
inline constexpr std::string_view kAnnouncementSeparator =
    sjis_literal<u8"\n"
         u8"番号またはコマンド=\n"
         u8"\n">;

// The prompt that a mail's body never copies as its line 1.
inline constexpr std::string_view kReadMailPrompt = sjis_literal<u8"このメールを読みますか ( Y">;

}  // namespace tolvane::lit

#endif  // TOLVANE_OUTPUT_RECORD_TEXTS_H_

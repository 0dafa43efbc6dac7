// The screen lines' lengths in CP932 bytes, which the columns of the
// screens count on: a full-width character is two bytes, a half-width
// katakana one.
#include "scan/screen_texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "output/record_texts.h"

namespace tolvane {
namespace {

// Checks a table of screen-text constants against byte counts written out by hand, so a text that
// is edited or stored in another encoding fails here before column arithmetic elsewhere goes
// wrong. One loop walks the table, and a constant is covered only if it has a row.
struct Length {
  const char* name;
  std::string_view text;
  std::size_t bytes;
};

// One argument gives both the printed name and the constant looked up in lit, so the two cannot
// drift apart.
#define LENGTH(name, bytes) {#name, lit::name, bytes}

// kUserInfoMark, for example, is eight full-width characters, so 16 bytes; in UTF-8 it would be
// 24.
const Length kLengths[] = {
    LENGTH(kLoginMark, 24),
    LENGTH(kUsageMark, 18),
    LENGTH(kMailMenuMark, 36),
    LENGTH(kCornerMenuMark, 32),
    LENGTH(kSelectionPrompt, 36),
    LENGTH(kCommandPrompt, 18),
    LENGTH(kTitleTableInvalidator, 6),
    LENGTH(kTitleTableStart, 4),
    LENGTH(kReceivedListHeader, 44),
    LENGTH(kSentListHeader, 44),
    LENGTH(kFileListHeader, 52),
    LENGTH(kNoMoreMessages, 38),
    LENGTH(kZeroNumberLine, 8),
    LENGTH(kReadMailPrompt, 26),
    LENGTH(kLoginBanner, 23),
    LENGTH(kUserIdLine, 10),
    LENGTH(kPasswordLine, 10),
    LENGTH(kCurrentLoginLine, 28),
    LENGTH(kPreviousLoginLine, 28),
    LENGTH(kNoticeMark, 2),
    LENGTH(kDatedMarkWide, 4),
    LENGTH(kDatedMarkOne, 3),
    LENGTH(kDatedMarkTwo, 4),
    LENGTH(kFullWidthFullStop, 2),
    LENGTH(kCommandHelpMark, 24),
    LENGTH(kTitleListMark, 16),
    LENGTH(kDeleteMailPrompt, 28),
    LENGTH(kDownloadPrompt, 24),
    LENGTH(kUserInfoMark, 16),
    LENGTH(kSingleSpace, 1),
};

#undef LENGTH

TEST(ScreenTextsTest, LengthsInCodePageBytes) {
  for (const Length& length : kLengths) {
    // The rows share one expectation, so the trace tells which constant failed.
    SCOPED_TRACE(length.name);
    EXPECT_EQ(length.text.size(), length.bytes);
  }
}

}  // namespace
}  // namespace tolvane

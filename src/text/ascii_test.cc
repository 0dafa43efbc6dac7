#include "text/ascii.h"

#include <clocale>
#include <cctype>

#include "gtest/gtest.h"

namespace tolvane {
namespace {

// Every byte, against the C library in the C locale, which the converter's
// tests of bytes stand in for.
TEST(Ascii, ClassesAreThoseOfTheCLocale) {
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    SCOPED_TRACE(value);
    EXPECT_EQ(is_ascii_digit(c), std::isdigit(value) != 0);
    EXPECT_EQ(is_ascii_lower(c), std::islower(value) != 0);
    EXPECT_EQ(is_ascii_letter(c), std::isalpha(value) != 0);
    EXPECT_EQ(is_ascii_space(c), std::isspace(value) != 0);
    EXPECT_EQ(ascii_upper(c), static_cast<char>(std::toupper(value)));
  }
}

}  // namespace
}  // namespace tolvane

#include "testing/json_lines_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tolvane::testing {
namespace {

TEST(JsonLinesCheckTest, TakesTheHandMadeRecords) {
  std::ifstream in(std::string(TOLVANE_EXAMPLES_DIR) + "/../records/valid.jsonl");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  EXPECT_TRUE(are_json_lines(text.str()));
}

TEST(JsonLinesCheckTest, RefusesWhatIsNoJsonLine) {
  const std::string_view good[] = {
      "{}\n",
      "{\"a\":[1,-0.5e+3,true,false,null,{\"b\":\"\\u00e9\\n\\\"\\/\"}]}\n{ \"x\" : 0 }\n",
      "{\"t\":\"\xE6\x97\xA5\"}\n",
  };
  for (std::string_view text : good) EXPECT_TRUE(are_json_lines(text)) << text;
  const std::string_view bad[] = {
      "{}",                      // no line feed
      "{}\n\n",                  // an empty line
      "[1]\n",                   // no object
      "{\"a\":1,}\n",            // a comma too many
      "{\"a\":01}\n",            // a leading zero
      "{\"a\":1.}\n",            // no digits after the point
      "{\"a\":NaN}\n",           // no JSON number
      "{\"a\":\"x\ty\"}\n",      // a raw control byte
      "{\"a\":\"\\x41\"}\n",     // no JSON escape
      "{\"a\":\"\\u12\"}\n",     // a short \u
      "{\"a\":\"open}\n",        // a string not closed
      "{\"a\":1}{}\n",           // two values
      "{\"a\":\"\xE6\x97\"}\n",  // UTF-8 cut short
      "{\"a\":\"\x82\xA0\"}\n",  // Shift JIS
  };
  for (std::string_view text : bad) EXPECT_FALSE(are_json_lines(text)) << text;
}

}  // namespace
}  // namespace tolvane::testing

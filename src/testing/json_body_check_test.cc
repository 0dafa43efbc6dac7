#include "testing/json_body_check.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/capture_fixture.h"

namespace tolvane::testing {
namespace {

// The check finds a body's lines in the capture, escapes undone, NULs and
// CR LF as a text-mode reader gives them, and refuses a line the capture
// never held.
TEST(JsonBodyCheckTest, BodyLinesMustBeTheCapturesOwn) {
  const std::string log = crlf(sjis("見出し\nこん") + '\0' + sjis("にちは\nx\ty \"q\"\n")) +
                          "\x1A" + "after\r\n";
  struct Row {
    std::string records;
    bool ok;
  };
  const Row rows[] = {
      {R"({"kind":"corner","body":"こんにちは\nx\ty \"q\"\n","id":"0"})" "\n", true},
      {R"({"kind":"corner","body":"にちは\n","id":"0"})" "\n" R"({"kind":"mail","title":"t"})" "\n",
       true},
      {R"({"kind":"corner","body":"x\u0009y\n","id":"0"})" "\n", true},
      {R"({"kind":"corner","body":"見出しこん\n","id":"0"})" "\n", false},
      {R"({"kind":"corner","body":"after\n","id":"0"})" "\n", false},
      {R"({"kind":"corner","body":"こん\u0000にちは\n","id":"0"})" "\n", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(bodies_are_lines_of(log, row.records), row.ok) << row.records;
  }
}

}  // namespace
}  // namespace tolvane::testing

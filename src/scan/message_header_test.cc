// The message-header test takes short cuts for the lines that most logs
// are made of: lines that cannot open with a number, and list lines and
// headers of the standard shape.  Whatever the line, it must leave the
// state as the plain formatted scan of the whole format does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "scan/scan_loop.h"
#include "testing/scan_harness.h"
#include "text/scan_format.h"

namespace tolvane {
namespace {

using ::tolvane::testing::Harness;

constexpr std::int16_t kBefore = -7;  // what the record's fields held

struct Outcome {
  bool ok;
  std::string header_line;
  std::int16_t fields[6];
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << (o.ok ? "ok " : "refused ") << ::testing::PrintToString(o.header_line);
  for (std::int16_t f : o.fields) *os << " " << f;
}

// What the test must do, by the letter: scan, store every field that
// converted, pass with four conversions, then copy the line.
Outcome by_the_format(const std::string& line) {
  std::int32_t values[7] = {};
  const int converted =
      scan_ints(line.c_str(), "%05d  %02d-%02d-%02d %02d:%02d:%02d", values, 7);
  Outcome o{converted >= 4, converted >= 4 ? line : "earlier\n", {}};
  for (int i = 0; i < 6; ++i) {
    o.fields[i] = i + 1 < converted ? static_cast<std::int16_t>(values[i + 1]) : kBefore;
  }
  return o;
}

Outcome by_the_scan_loop(const std::string& line) {
  Harness h("");
  MessageRecord& r = h.ctx.record;
  r.stamp.year = r.stamp.month = r.stamp.day = r.stamp.hour = r.stamp.minute = r.stamp.second = kBefore;
  std::strcpy(h.ctx.state.header_line, "earlier\n");
  test_message_header(h.ctx, line);
  return {h.ctx.state.header_ok,
          h.ctx.state.header_line,
          {r.stamp.year, r.stamp.month, r.stamp.day, r.stamp.hour, r.stamp.minute, r.stamp.second}};
}

TEST(MessageHeaderTest, AgreesWithTheFormattedScan) {
  std::mt19937 random(19940515);
  const std::string shapes[] = {
      "00123  94-05-14 21:07:45 ABCD0001  Title\n",
      "00045  94-05-12 MNOP0005    12345  TOOL.LZH    Tool\n",
      "   5 20 2\n",
      "\t\n",
      "        \x82\xB1\x82\xCC\x91\xBC\n",
      "-1  2-3-4 5:6:7\n",
      "\x94\xD4\x8D\x86  \x81@\x8E\xF3\x90M\x93\xFA\n",
  };
  const char alphabet[] = "0123456789 \t\v\r-+:x\n\x82";
  for (int round = 0; round < 20000; ++round) {
    std::string line = shapes[random() % std::size(shapes)];
    for (int changes = random() % 5; changes > 0; --changes) {
      line[random() % line.size()] = alphabet[random() % (sizeof alphabet - 1)];
    }
    if (random() % 4 == 0) line.resize(random() % (line.size() + 1));
    SCOPED_TRACE(::testing::PrintToString(line));
    ASSERT_EQ(by_the_scan_loop(line), by_the_format(line));
  }
}

}  // namespace
}  // namespace tolvane

// scan_ints must give what the C library's sscanf gives, so sscanf is the
// oracle here: every case runs through both and the results must agree.
#include "text/scan_format.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {
namespace {

constexpr const char* kHeader = "%05d  %02d-%02d-%02d %02d:%02d:%02d";
constexpr const char* kHeaderDate = "%05d  %02d-%02d-%02d";
constexpr const char* kDuration = "%d:%02d:%02d";
constexpr const char* kPage = "%02d/%d";
constexpr const char* kDateTime = "%02d-%02d-%02d %02d:%02d:%02d";
// %2d年%3d月%3d日%5d時%3d分%3d
constexpr const char* kKanjiDate =
    "%2d\x94N%3d\x8C\x8E%3d\x93\xFA%5d\x8E\x9E%3d\x95\xAA%3d";

constexpr std::array<const char*, 6> kFormats = {
    kHeader, kHeaderDate, kDuration, kPage, kDateTime, kKanjiDate};

// More slots than any format converts, so writes past the count show up.
constexpr int kSlots = 7;
constexpr std::int32_t kUntouched = -777777;

struct Result {
  int count;
  std::array<std::int32_t, kSlots> values;
};

Result run_ours(const char* format, const char* input) {
  Result r{0, {}};
  r.values.fill(kUntouched);
  r.count = scan_ints(input, format, r.values.data(), kSlots);
  return r;
}

Result run_sscanf(const char* format, const char* input) {
  std::array<int, kSlots> v;
  v.fill(kUntouched);
  Result r{0, {}};
  r.count = std::sscanf(input, format, &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5], &v[6]);
  for (int i = 0; i < kSlots; ++i) r.values[i] = v[i];
  return r;
}

// glibc stores a %d as the long that strtol gives, cut to int, so values
// agree until the digits leave the range of long, where strtol clamps and
// scan_ints goes on wrapping.  Scanning again with %ld finds those fields.
std::string with_long_conversions(const char* format) {
  std::string out;
  for (const char* f = format; *f != '\0'; ++f) {
    out += *f;
    if (*f != '%') continue;
    while (f[1] >= '0' && f[1] <= '9') out += *++f;
    out += 'l';
  }
  return out;
}

std::array<bool, kSlots> clamped_fields(const char* format, const char* input) {
  std::array<long, kSlots> v;
  v.fill(0);
  const std::string long_format = with_long_conversions(format);
  std::sscanf(input, long_format.c_str(), &v[0], &v[1], &v[2], &v[3], &v[4],
              &v[5], &v[6]);
  std::array<bool, kSlots> clamped;
  for (int i = 0; i < kSlots; ++i) {
    clamped[i] = v[i] == LONG_MAX || v[i] == LONG_MIN;
  }
  return clamped;
}

std::string printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string describe(const Result& r) {
  std::string out = "count ";
  out += std::to_string(r.count);
  out += ", values";
  for (std::int32_t v : r.values) {
    out += ' ';
    out += std::to_string(v);
  }
  return out;
}

testing::AssertionResult same_as_sscanf(const char* format, const char* input) {
  const Result ours = run_ours(format, input);
  const Result oracle = run_sscanf(format, input);
  bool same = ours.count == oracle.count;
  const std::array<bool, kSlots> clamped = clamped_fields(format, input);
  for (int i = 0; i < kSlots && same; ++i) {
    const bool converted = i < oracle.count;
    if (converted && clamped[i]) continue;
    same = ours.values[i] == oracle.values[i];
  }
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "format \"" << printable(format) << "\" input \""
         << printable(input) << "\"\n  scan_ints: " << describe(ours)
         << "\n  sscanf:    " << describe(oracle);
}

// ---- Cases worked out by hand (and confirmed by sscanf) ----

struct HandCase {
  const char* format;
  const char* input;
  int count;
  std::vector<std::int32_t> values;  // the first `count` slots
};

const HandCase kHandCases[] = {
    // A real message header line, with and without its CR.
    {kHeader, "00123  94-05-14 21:07:45 ABCD0001  title\r\n", 7,
     {123, 94, 5, 14, 21, 7, 45}},
    {kHeader, "00123  94-05-14 21:07:45", 7, {123, 94, 5, 14, 21, 7, 45}},
    // Ordinary text fails on its first byte.
    {kHeader, "ABCD", 0, {}},
    {kHeader, "  Access to \"J&P HOTLINE\"", 0, {}},
    // Input that ends before the first conversion gives EOF.
    {kHeader, "", -1, {}},
    {kHeader, " \t\r\n\v\f", -1, {}},
    // A sign without digits is a matching failure, not the end of input.
    {kHeader, "-", 0, {}},
    {kHeader, "+-5", 0, {}},
    // The sign counts in the width: five bytes "-1234", then "56".
    {kHeader, "-1234567", 2, {-1234, 56}},
    // The whitespace directive also matches no whitespace at all.
    {kHeader, "001234  94-05-14", 2, {123, 4}},
    // The input ends inside the format: at a literal, then at a %d.
    {kHeader, "00123  94-05", 3, {123, 94, 5}},
    {kHeader, "00123  94-05-", 3, {123, 94, 5}},
    {kHeader, "00123  94-05-14", 4, {123, 94, 5, 14}},
    // A literal does not skip whitespace, a %d does.
    {kHeader, "00123  94 -05-14", 2, {123, 94}},
    {kHeader, "00123  94- 5-14 21:07:45", 7, {123, 94, 5, 14, 21, 7, 45}},
    {kHeader, "00123\n94-05-14\t21:07:45", 7, {123, 94, 5, 14, 21, 7, 45}},
    // A NUL ends the input wherever it stands.
    {kHeader, "00123  94-05\0-14 21:07:45", 3, {123, 94, 5}},
    {kHeaderDate, "00042  01-12-31 junk", 4, {42, 1, 12, 31}},
    {kDuration, "1:02:03", 3, {1, 2, 3}},
    {kDuration, "123:4:5", 3, {123, 4, 5}},
    {kDuration, "1:234", 2, {1, 23}},
    {kDuration, "12", 1, {12}},
    {kDuration, "12:", 1, {12}},
    {kPage, "03/12", 2, {3, 12}},
    {kPage, "3 /12", 1, {3}},
    {kPage, "/12", 0, {}},
    {kPage, "03/", 1, {3}},
    {kPage, "03/-", 1, {3}},
    {kPage, "03/ -7", 2, {3, -7}},
    {kDateTime, "94-05-14 21:07:45", 6, {94, 5, 14, 21, 7, 45}},
    {kDateTime, "+9-+5-14", 3, {9, 5, 14}},
    {kKanjiDate,
     " 6\x94N 5\x8C\x8E" "14\x93\xFA   21\x8E\x9E  7\x95\xAA  3", 6,
     {6, 5, 14, 21, 7, 3}},
    // Each byte of a two-byte literal must match: wrong trail, wrong lead,
    // input ending after the lead.
    {kKanjiDate, " 6\x94M 5", 1, {6}},
    {kKanjiDate, " 6\x95N 5", 1, {6}},
    {kKanjiDate, " 6\x94", 1, {6}},
    {kKanjiDate, "123\x94N", 1, {12}},
    // Formats that begin with a literal or whitespace: the converter has
    // none, but the difference between EOF and 0 only shows there.
    {":%d", "", -1, {}},
    {":%d", "x", 0, {}},
    {"  :%d", "  ", -1, {}},
    {" :%d", "\t\n:5", 1, {5}},
    {" \x94%d", "  \x94" "5", 1, {5}},
    {"%d \x94%d", "5 \x94" "6", 2, {5, 6}},
};

// mingw-w64's sscanf, unlike glibc's, fails where whitespace in the format
// is followed by a byte above 0x7F and the input has whitespace there
// (" \x94%d" over "  \x945" gives -1).  On Windows such a case is checked
// against its hand-worked values only.
bool sscanf_is_no_oracle_for(const char* format) {
#if defined(_WIN32)
  for (const char* f = format; f[0] != '\0' && f[1] != '\0'; ++f) {
    if ((f[0] == ' ' || f[0] == '\t') && static_cast<unsigned char>(f[1]) > 0x7F) return true;
  }
#else
  (void)format;
#endif
  return false;
}

TEST(ScanIntsTest, HandWorkedCasesMatchAndAgreeWithSscanf) {
  for (const HandCase& c : kHandCases) {
    SCOPED_TRACE("format \"" + printable(c.format) + "\" input \"" +
                 printable(c.input) + "\"");
    const Result ours = run_ours(c.format, c.input);
    ASSERT_EQ(ours.count, c.count);
    for (int i = 0; i < kSlots; ++i) {
      const bool converted = i < static_cast<int>(c.values.size());
      EXPECT_EQ(ours.values[i], converted ? c.values[i] : kUntouched)
          << "slot " << i;
    }
    if (sscanf_is_no_oracle_for(c.format)) continue;
    EXPECT_TRUE(same_as_sscanf(c.format, c.input));
  }
}

// ---- Tricky inputs, run through every format ----

const char* const kTrickyInputs[] = {
    "", " ", "\t", "\n", "\r\n", " \t\n\v\f\r", "-", "+", "+-", "-+", "--1",
    "- 1", "+0", "-0", "0", "00000", "000000", "12345", "123456", "-12345",
    "+1234", "1", "12", "123", "99999", "1:", ":1", "1::2", "1:2:3", "1:2:",
    "01:02:03:04", "1/", "/", "01/02", "1/2/3", "12/ 3", "12 /3", "-1/-2",
    "94-05-14", "94-05-14 ", "94-05-14 21", "94-05-14 21:07", "94-05-14 21:07:4",
    "94-5-1 2:3:4", "94--05-14", "94- -05", "  94-05-14 21:07:45",
    "00123  94-05-14 21:07:45", "00123 94-05-14 21:07:45",
    "0012394-05-14 21:07:45", "00123\t\t94-05-14\n21:07:45",
    "00123  94-05-14 21:07:45 ABCD0001  title\r\n", "00123  ", "00123  94",
    "00123  94-", "00123  94-05-14 ", "00123  94-05-14 21:", "123456  94-05",
    "-0012  94-05", "00123  -94-05", "00123  +9-05",
    // Literals split where a digit follows a \x escape.
    (" 6\x94N 5\x8C\x8E" "14\x93\xFA   21\x8E\x9E  7\x95\xAA  3"),
    ("6\x94N5\x8C\x8E" "14\x93\xFA" "21\x8E\x9E" "7\x95\xAA" "3"),
    " 6\x94N", " 6\x94", " 6\x94N\x8C\x8E", "123\x94N", "12\x94N1234",
    "\x94N", "\x82\xB2\x97\x98", "\x80", ("\xA0" "1"), ("\x85" "1"), "1\xFF",
    "12\0:34", "00123  94-05-14\0 21:07:45", ("\0" "123"),
    "9999999999", "-2147483648", "2147483647", "2147483648", "4294967295",
    "1:99999999999:3", "01/4294967296",
};

TEST(ScanIntsTest, TrickyInputsAgreeWithSscanfForEveryFormat) {
  for (const char* format : kFormats) {
    for (const char* input : kTrickyInputs) {
      EXPECT_TRUE(same_as_sscanf(format, input));
    }
  }
}

// ---- Random inputs ----

// Lines that look like what the formats meet in a capture log; the random
// test mutates them so that most inputs get deep into a format.
const char* const kSampleLines[] = {
    "00123  94-05-14 21:07:45 ABCD0001  title\r\n",
    "00007  95-12-31 23:59:59 XYZ12345  RE#120 hello\n",
    "00123  94-05-14\r\n",
    "1:02:03\r\n",
    "123:45:06",
    "03/12",
    "01/999\n",
    "94-05-14 21:07:45",
    (" 6\x94N 5\x8C\x8E" "14\x93\xFA   21\x8E\x9E  7\x95\xAA  3\r\n"),
    "12\x94N12\x8C\x8E 31\x93\xFA    0\x8E\x9E 59\x95\xAA 59",
    " Access to \"J&P HOTLINE\"\r\n",
    "\x94\xD4\x8D\x86\x82\xDC\x82\xBD\x82\xCD ( [RET] ) =",
};

// Bytes that matter to the formats: digits (often), signs, every kind of
// whitespace, the ASCII literals, the Shift JIS literal bytes and a few
// other high bytes that are not whitespace in the C locale.
std::string alphabet() {
  std::string a = "01234567890123456789012345678901234567890123456789";
  a += "+-+- \t\n\r\v\f  :/:/-A";
  a += "\x94N\x8C\x8E\x93\xFA\x8E\x9E\x95\xAA\x80\xA0\x85\xFF";
  return a;
}

class InputMaker {
 public:
  explicit InputMaker(std::uint32_t seed) : rng_(seed), alphabet_(alphabet()) {}

  std::string next() {
    return pick(10) < 4 ? random_text() : mutated_sample();
  }

 private:
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  char random_byte() { return alphabet_[pick(alphabet_.size())]; }

  std::string random_text() {
    std::string s(pick(25), ' ');
    for (char& c : s) c = random_byte();
    return s;
  }

  std::string mutated_sample() {
    std::string s = kSampleLines[pick(std::size(kSampleLines))];
    const std::size_t edits = pick(4);
    for (std::size_t i = 0; i < edits; ++i) mutate(s);
    return s;
  }

  void mutate(std::string& s) {
    const std::size_t at = pick(s.size() + 1);
    switch (pick(4)) {
      case 0:
        if (at < s.size()) s[at] = random_byte();
        break;
      case 1:
        s.insert(at, 1, random_byte());
        break;
      case 2:
        if (at < s.size()) s.erase(at, 1);
        break;
      default:
        s.resize(at);
        break;
    }
  }

  std::mt19937 rng_;
  std::string alphabet_;
};

TEST(ScanIntsTest, RandomInputsAgreeWithSscanf) {
  constexpr int kInputsPerFormat = 200000;
  std::uint32_t seed = 20240514;
  for (const char* format : kFormats) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    InputMaker maker(seed++);
    for (int i = 0; i < kInputsPerFormat; ++i) {
      const std::string input = maker.next();
      ASSERT_TRUE(same_as_sscanf(format, input.c_str()));
    }
  }
}

// ---- Behaviour that sscanf cannot confirm ----

TEST(ScanIntsTest, OverlongDigitRunsKeepTheirLow32Bits) {
  // Expected values are the exact numbers reduced modulo 2^32.
  const struct {
    const char* input;
    std::int32_t value;
  } cases[] = {
      {"4294967296", 0},
      {"4294967297", 1},
      {"-4294967297", -1},
      {"2147483648", INT32_MIN},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MAX},
      {"99999999999999999999999", -159383553},
      {"123456789012345678901234567890", 1312754386},
      {"-99999999999999999999", -1661992959},
  };
  for (const auto& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(scan_ints(c.input, "%d", &value, 1), 1) << c.input;
    EXPECT_EQ(value, c.value) << c.input;
  }
}

TEST(ScanIntsTest, StopsAtMaxValues) {
  std::array<std::int32_t, 3> values = {kUntouched, kUntouched, kUntouched};
  EXPECT_EQ(scan_ints("1:02:03", kDuration, values.data(), 2), 2);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], kUntouched);
  EXPECT_EQ(scan_ints("1:02:03", kDuration, values.data(), 0), 0);
}

// The header format runs on every line, so a line that cannot match must
// cost a byte or two, not a pass over the line.  These buffers have no
// terminator: reading past the mismatch would be caught by AddressSanitizer.
TEST(ScanIntsTest, ReadsNoFurtherThanTheFirstMismatch) {
  std::array<std::int32_t, kSlots> values;
  const char text[] = {'H'};
  EXPECT_EQ(scan_ints(text, kHeader, values.data(), kSlots), 0);
  const char header[] = {'0', '0', '1', '2', '3', ' ', ' ', 'x'};
  EXPECT_EQ(scan_ints(header, kHeader, values.data(), kSlots), 1);
  EXPECT_EQ(values[0], 123);
}

// Each converted number goes to its field, a 16-bit one getting the low
// 16 bits; a field whose conversion was not made keeps its value.
TEST(ScanFieldsTest, StoresWhatConverted) {
  std::int32_t number = 7;
  std::int16_t year = 11;
  std::int16_t month = 12;
  EXPECT_EQ(scan_fields("70000  94-", "%05d  %02d-%02d", {&number, &year, &month}), 2);
  EXPECT_EQ(number, 70000);
  EXPECT_EQ(year, 94);
  EXPECT_EQ(month, 12);
  // 70000 is 0x11170: its low 16 bits are 0x1170, 4464.
  EXPECT_EQ(scan_fields("70000", "%d", {&year}), 1);
  EXPECT_EQ(year, 4464);
  EXPECT_EQ(scan_fields("", "%d", {&year}), -1);
  EXPECT_EQ(year, 4464);
}

}  // namespace
}  // namespace tolvane

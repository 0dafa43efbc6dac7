#include "io/path.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

TEST(PathTest, DerivesOutputName) {
  struct Case {
    const char* log_name;
    const char* pc_van;   // without -V
    const char* virtual_format;
  };
  const Case cases[] = {
      {"C:LOG.TXT", "C:LOG.j&p", "C:LOG.vf"},
      {"..\\a.b\\day1", "..\\a.b\\day1.j&p", "..\\a.b\\day1.vf"},
      {"DIR\\VERYLONGNAME.TXT", "DIR\\VERYLONG.j&p", "DIR\\VERYLONG.vf"},
      {".log", ".j&p", ".vf"},
      {"a.b.c", "a.b.j&p", "a.b.vf"},
      {"log", "log.j&p", "log.vf"},
      {"NINECHARS", "NINECHAR.j&p", "NINECHAR.vf"},
      {"EIGHTCHR.LOG", "EIGHTCHR.j&p", "EIGHTCHR.vf"},
      // The 8-byte cut counts the dots that stay in the base name.
      {"a.b.c.d.e.f", "a.b.c.d..j&p", "a.b.c.d..vf"},
      {"logs/2024/jan.txt", "logs/2024/jan.j&p", "logs/2024/jan.vf"},
      {"C:\\LOG\\", "C:\\LOG\\.j&p", "C:\\LOG\\.vf"},
      {"C:", "C:.j&p", "C:.vf"},
      {"", ".j&p", ".vf"},
      // A dot in a directory is not an extension.
      {"dir.x/name", "dir.x/name.j&p", "dir.x/name.vf"},
      // Only the second byte makes a drive.
      {"AB:C.TXT", "AB:C.j&p", "AB:C.vf"},
      // Byte by byte: the trail byte 0x5C of "表" ends a directory.
      {"\x95\x5C.txt", "\x95\x5C.j&p", "\x95\x5C.vf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_name);
    EXPECT_EQ(derive_output_name(c.log_name, false), c.pc_van);
    EXPECT_EQ(derive_output_name(c.log_name, true), c.virtual_format);
  }
}

// JSON Lines take the same name with their own extension, whatever the
// virtual format's flag says.
TEST(PathTest, DerivesJsonLinesName) {
  for (const bool virtual_format : {false, true}) {
    EXPECT_EQ(derive_output_name("C:\\LOGS\\capture94.log", virtual_format, true),
              "C:\\LOGS\\capture9.jsonl");
    EXPECT_EQ(derive_output_name("a.b", virtual_format, true), "a.jsonl");
  }
}

// A name in UTF-8 is cut in front of the character that the eighth byte
// falls in; any other name byte by byte, as before.
TEST(PathTest, DerivedNameKeepsWholeCharacters) {
#if defined(_WIN32)
  GTEST_SKIP() << "names are in the ANSI code page on Windows";
#else
  struct Case {
    const char* log_name;
    const char* pc_van;
  };
  const Case cases[] = {
      // 会議の資料: 会議 is six bytes, の the seventh to ninth.
      {"\xE4\xBC\x9A\xE8\xAD\xB0\xE3\x81\xAE\xE8\xB3\x87\xE6\x96\x99.log",
       "\xE4\xBC\x9A\xE8\xAD\xB0.j&p"},
      // ab会議の: the eighth byte ends 議.
      {"dir/ab\xE4\xBC\x9A\xE8\xAD\xB0\xE3\x81\xAE.txt", "dir/ab\xE4\xBC\x9A\xE8\xAD\xB0.j&p"},
      // abcdefg and é (C3 A9): the eighth byte is é's first.
      {"abcdefg\xC3\xA9.log", "abcdefg.j&p"},
      // A four-byte character (U+1F600) that the eighth byte falls in.
      {"abcde\xF0\x9F\x98\x80.log", "abcde.j&p"},
      // Not UTF-8 (Shift JIS 会議の資料): cut after 8 bytes.
      {"\x89\xEF\x8B\x63\x82\xCC\x8E\x91\x97\xBF.log", "\x89\xEF\x8B\x63\x82\xCC\x8E\x91.j&p"},
      // ASCII as it always was.
      {"VERYLONGNAME.TXT", "VERYLONG.j&p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_name);
    EXPECT_EQ(derive_output_name(c.log_name, false), c.pc_van);
  }
#endif
}

TEST(PathTest, NamesOfDescriptors) {
  for (const char* name : {"/dev/stdin", "/dev/stdout", "/dev/stderr", "/dev/fd/0", "/dev/fd/12",
                           "/proc/self/fd/0", "/proc/self/fd/3"}) {
    EXPECT_TRUE(names_descriptor(name)) << name;
  }
  for (const char* name : {"/dev/stdin.log", "/dev/fd/", "/dev/fd/x", "/dev/fd/1/", "dev/stdin",
                           "/proc/self/fd", "/proc/1/fd/0", "/dev/null", "day1.log", ""}) {
    EXPECT_FALSE(names_descriptor(name)) << name;
  }
}

TEST(PathTest, SplitsIntoFourPartsThatJoinBack) {
  struct Case {
    const char* path;
    PathParts parts;
  };
  const Case cases[] = {
      {"C:\\DIR\\SUB/NAME.TXT", {"C:", "\\DIR\\SUB/", "NAME", ".TXT"}},
      {"C:LOG.TXT", {"C:", "", "LOG", ".TXT"}},
      {"..\\a.b\\day1", {"", "..\\a.b\\", "day1", ""}},
      {"a.b.c", {"", "", "a.b", ".c"}},
      {".log", {"", "", "", ".log"}},
      {"name.", {"", "", "name", "."}},
      {"/", {"", "/", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathParts parts = split_path(c.path);
    EXPECT_EQ(parts.drive, c.parts.drive);
    EXPECT_EQ(parts.directory, c.parts.directory);
    EXPECT_EQ(parts.base, c.parts.base);
    EXPECT_EQ(parts.extension, c.parts.extension);
    EXPECT_EQ(join_path(parts), c.path);
  }
}

}  // namespace
}  // namespace tolvane

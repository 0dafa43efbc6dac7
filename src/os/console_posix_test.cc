#include "os/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/byte_sink.h"
#include "os/terminal_encoder.h"
#include "testing/capture_fixture.h"
#include "testing/recording_sink.h"
#include "testing/scan_harness.h"
#include "testing/screen_lines.h"

extern char** environ;

namespace tolvane {
namespace {

using testing::iconv_convert;
using testing::operator+;
using testing::sjis;

// UTF-8 and EUC-JP bytes written out by hand.
constexpr const char* kFffd = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr const char* kGeta = "\xA2\xAE";      // U+3013 〓 in EUC-JP

using testing::RecordingSink;

// The writes that a console sink converting to `codeset` makes for the
// `pieces`, written in turn, and for the end of the run.
std::vector<std::string> writes_for(const char* codeset, const std::vector<std::string>& pieces) {
  RecordingSink out;
  {
    std::unique_ptr<TerminalEncoder> encoder = TerminalEncoder::for_codeset(codeset);
    EXPECT_NE(encoder, nullptr);
    ConsoleSink console(out, std::move(encoder));
    for (const std::string& piece : pieces) EXPECT_TRUE(console.write(piece.data(), piece.size()));
  }
  return out.writes;
}

TEST(TerminalEncoderTest, ConvertsOnlyForEncodingsThatShowJapaneseAndAreNotShiftJis) {
  struct Case {
    const char* codeset;
    bool converts;
  };
  const Case cases[] = {
      {"UTF-8", true},
      {"utf8", true},
      {"EUC-JP", true},
      // Plain ASCII (the codeset of the C and POSIX locales, which
      // terminal_codeset takes for UTF-8).
      {"ANSI_X3.4-1968", false},
      {"US-ASCII", false},
      // Holds no Japanese.
      {"ISO-8859-1", false},
      // Shift JIS under its names: the bytes are already what it shows.
      {"SHIFT_JIS", false},
      {"SJIS", false},
      {"CP932", false},
      {"WINDOWS-31J", false},
      // Unknown to iconv, or no codeset at all.
      {"NO-SUCH-CODESET", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(TerminalEncoder::for_codeset(c.codeset) != nullptr, c.converts);
  }
}

// The replacement of a lead byte that no piece completes.
std::string replacement_in(const char* codeset) {
  std::unique_ptr<TerminalEncoder> encoder = TerminalEncoder::for_codeset(codeset);
  std::string out;
  encoder->convert("\x82", out);
  encoder->finish(out);
  return out;
}

TEST(TerminalEncoderTest, ReplacementIsInTheTargetEncoding) {
  EXPECT_EQ(replacement_in("UTF-8"), kFffd);
  // EUC-JP has no U+FFFD; the geta mark is JIS's own stand-in.
  EXPECT_EQ(replacement_in("EUC-JP"), kGeta);
}

TEST(ConsoleSinkTest, ConvertsEachPieceToUtf8InOneWrite) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {"a title, CR LF kept", {sjis("会合のご案内\r\n")}, {"会合のご案内\r\n"}},
      {"a header and a body line",
       {sjis("#123/123　フリートーク\r\n★タイトル (ABCD0001)\r\n"), sjis("こんにちは。\r\n")},
       {"#123/123　フリートーク\r\n★タイトル (ABCD0001)\r\n", "こんにちは。\r\n"}},
      // Hand-encoded: あ 82 A0, 表 95 5C (its trail is the ASCII backslash
      // byte), half-width ｱ B1, full-width Ａ 82 60.
      {"hand-encoded", {"\x82\xA0\x95\x5C\xB1\x82\x60\\~\r\n"},
       {"\xE3\x81\x82\xE8\xA1\xA8\xEF\xBD\xB1\xEF\xBC\xA1\\~\r\n"}},
      {"a character split across two pieces", {"ab\x82", "\xA0" "c\r\n"},
       {"ab", "\xE3\x81\x82" "c\r\n"}},
      {"a piece that is only a lead byte writes nothing", {"\x82", "\xA0\r\n"},
       {"\xE3\x81\x82\r\n"}},
      {"split twice in a row", {"\x82", "\xA0\x82", "\xA2"}, {"\xE3\x81\x82", "\xE3\x81\x84"}},
      {"bytes that never begin a character", {"a\x80" "b\xA0" "c\xFD\xFE\xFF\r\n"},
       {std::string("a") + kFffd + "b" + kFffd + "c" + kFffd + kFffd + kFffd + "\r\n"}},
      // A broken lead byte keeps the ASCII byte behind it...
      {"a lead byte before CR LF", {"x\x82\r\n"}, {std::string("x") + kFffd + "\r\n"}},
      {"a lead byte before a space", {"\x81 a"}, {std::string(kFffd) + " a"}},
      {"an unassigned pair with an ASCII trail", {"\x85\x40!"}, {std::string(kFffd) + "@!"}},
      // ...and each byte of an unassigned pair is replaced, as in JSON text.
      {"an unassigned pair", {"\x85\x80!"}, {std::string(kFffd) + kFffd + "!"}},
      {"an unassigned pair before a letter", {"\x85\x9Fx"}, {std::string(kFffd) + kFffd + "x"}},
      {"a carried lead byte that meets CR LF", {"a\x82", "\r\n"},
       {"a", std::string(kFffd) + "\r\n"}},
      // The stream is read as a Shift JIS terminal reads it: a carried lead
      // byte pairs with whatever byte comes next (82 82 is ｂ).
      {"a carried lead byte that meets another character", {"\x82", "\x82\xA0"},
       {std::string("\xEF\xBD\x82") + kFffd}},
      {"a lead byte at the end of the run", {"x\x82"}, {"x", kFffd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(writes_for("UTF-8", c.pieces), c.writes);
  }
}

TEST(ConsoleSinkTest, EveryLeadByteRangeIsCarried) {
  // The first and last lead byte of both ranges, each with a trail byte
  // that makes a character; the character must come out as if unsplit.
  const std::string pairs[] = {"\x81\x40", "\x9F\xFC", "\xE0\x40", "\xEA\xA4", "\xFA\x40",
                               "\xFC\x4B"};
  for (const std::string& pair : pairs) {
    SCOPED_TRACE(::testing::PrintToString(pair));
    const std::string whole = iconv_convert(pair, "UTF-8", "CP932");
    const std::string lead = pair.substr(0, 1);
    const std::string trail = pair.substr(1);
    EXPECT_EQ(writes_for("UTF-8", {lead, trail}), std::vector<std::string>{whole});
    EXPECT_EQ(writes_for("UTF-8", {std::string("<").append(lead), trail + ">"}),
              (std::vector<std::string>{"<", whole + ">"}));
  }
}

TEST(ConsoleSinkTest, ConvertsToEucJp) {
  // Expected bytes from an independent conversion of the UTF-8 text.
  const auto euc = [](const char* utf8) { return iconv_convert(utf8, "EUC-JP", "UTF-8"); };
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {"a title", {sjis("会合のご案内\r\n")}, {euc("会合のご案内\r\n")}},
      // Hand-encoded: あ A4 A2, half-width ｱ 8E B1.
      {"hand-encoded", {"\x82\xA0\xB1\r\n"}, {"\xA4\xA2\x8E\xB1\r\n"}},
      {"a character split across two pieces", {"a\x82", "\xA0\r\n"}, {"a", "\xA4\xA2\r\n"}},
      {"a byte that does not decode", {"a\x80" "b"}, {std::string("a") + kGeta + "b"}},
      // ① (87 40, one of NEC's additions) is U+2460, which EUC-JP lacks.
      {"a character EUC-JP lacks", {"\x87\x40\x82\xA0"}, {std::string(kGeta) + "\xA4\xA2"}},
      {"a lead byte at the end of the run", {"a\x82"}, {"a", kGeta}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(writes_for("EUC-JP", c.pieces), c.writes);
  }
}

TEST(ConsoleSinkTest, WithoutEncoderBytesPassUnchanged) {
  RecordingSink out;
  const std::vector<std::string> pieces = {sjis("会合\r\n"), "x\x82", "\xA0\x80\r\n"};
  {
    ConsoleSink console(out, nullptr);
    for (const std::string& piece : pieces) EXPECT_TRUE(console.write(piece.data(), piece.size()));
  }
  EXPECT_EQ(out.writes, pieces);
}

TEST(ConsoleSinkTest, FailedWriteIsReported) {
  RecordingSink out;
  out.result = false;
  ConsoleSink console(out, TerminalEncoder::for_codeset("UTF-8"));
  const std::string piece = sjis("会合\r\n");
  EXPECT_FALSE(console.write(piece.data(), piece.size()));
  // A carried byte's replacement is reported the same way.
  EXPECT_TRUE(console.write("\x82", 1));
  EXPECT_FALSE(console.finish());
  EXPECT_TRUE(console.finish());  // nothing is carried any more
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The name of an installed locale whose encoding is UTF-8, if there is one.
std::optional<std::string> utf8_locale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8", "ja_JP.UTF-8"}) {
    locale_t locale = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) continue;
    const std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    if (codeset == "UTF-8") return name;
  }
  return std::nullopt;
}

TEST(EnvironmentLocaleTest, ReadsTheLocaleAndLeavesTheProcessAsItWas) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const char* name : {"C", "POSIX"}) {
    SCOPED_TRACE(name);
    ScopedEnv all("LC_ALL", name);
    const EnvironmentLocale locale = environment_locale();
    EXPECT_TRUE(locale.name == "C" || locale.name == "POSIX") << locale.name;
    EXPECT_EQ(locale.codeset, "ANSI_X3.4-1968");
  }
  {
    ScopedEnv all("LC_ALL", "no_such_locale.NONE");
    EXPECT_EQ(environment_locale().requested, "no_such_locale.NONE");
    EXPECT_EQ(environment_locale().name, "");
    EXPECT_EQ(environment_locale().codeset, "");
  }
  {
    // setlocale's order: LC_ALL, then LC_CTYPE, then LANG; an empty one
    // counts as not set.
    ScopedEnv all("LC_ALL", "");
    ScopedEnv ctype("LC_CTYPE", "xx_XX.eucJP");
    ScopedEnv lang("LANG", "yy_YY.UTF-8");
    EXPECT_EQ(environment_locale().requested, "xx_XX.eucJP");
    ScopedEnv no_ctype("LC_CTYPE", "");
    EXPECT_EQ(environment_locale().requested, "yy_YY.UTF-8");
  }
  if (std::optional<std::string> locale = utf8_locale()) {
    ScopedEnv all("LC_ALL", locale->c_str());
    EXPECT_EQ(environment_locale().name, *locale);
    EXPECT_EQ(environment_locale().codeset, "UTF-8");
  }
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

TEST(TerminalCodesetTest, CAndPosixLocalesCountAsUtf8) {
  struct Case {
    EnvironmentLocale locale;
    const char* codeset;
  };
  const Case cases[] = {
      {{"C", "C", "ANSI_X3.4-1968"}, "UTF-8"},
      {{"POSIX", "POSIX", "ANSI_X3.4-1968"}, "UTF-8"},
      // Any other installed locale is taken at its word, ASCII or not.
      {{"C.UTF-8", "C.UTF-8", "UTF-8"}, "UTF-8"},
      {{"ja_JP.eucJP", "ja_JP.eucJP", "EUC-JP"}, "EUC-JP"},
      {{"ja_JP.SJIS", "ja_JP.SJIS", "SHIFT_JIS"}, "SHIFT_JIS"},
      {{"en_US", "en_US", "ISO-8859-1"}, "ISO-8859-1"},
      {{"en_US.ascii", "en_US.ascii", "ANSI_X3.4-1968"}, "ANSI_X3.4-1968"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name);
    EXPECT_EQ(terminal_codeset(c.locale), c.codeset);
  }
}

TEST(TerminalCodesetTest, LocaleNotInstalledIsReadByItsName) {
  struct Case {
    const char* requested;
    const char* codeset;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", "UTF-8"},
      {"en_US.utf8", "UTF-8"},
      {"de_DE.UTF-8@euro", "UTF-8"},
      {"ja_JP.eucJP", "EUC-JP"},
      {"ja_JP.EUC-JP", "EUC-JP"},
      {"ja_JP.euc_jp", "EUC-JP"},
      {"ja_JP.SJIS", "SHIFT_JIS"},
      {"ja_JP.Shift_JIS", "SHIFT_JIS"},
      {"ja_JP.sjis", "SHIFT_JIS"},
      {"ja_JP.CP932", "CP932"},
      {"ja_JP.cp932", "CP932"},
      // No codeset in the name: as C.
      {"ja_JP", "UTF-8"},
      {"en_US@euro", "UTF-8"},
      {"ja_JP.", "UTF-8"},
      // Any other codeset is handed to iconv as written.
      {"en_US.ISO-8859-1", "ISO-8859-1"},
      {"no_such_locale.NONE", "NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    EXPECT_EQ(terminal_codeset({c.requested, "", ""}), c.codeset);
  }
}

// ---- The real converter on a terminal and through a pipe ----

// The environment of this process without its locale variables, with
// `locale` as LANG and LC_ALL instead.
std::vector<std::string> environment_with_locale(const std::string& locale) {
  std::vector<std::string> env;
  for (char** var = environ; *var != nullptr; ++var) {
    const std::string_view entry(*var);
    if (entry.starts_with("LANG=") || entry.starts_with("LC_") || entry.starts_with("LANGUAGE=")) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.push_back("LANG=" + locale);
  env.push_back("LC_ALL=" + locale);
  return env;
}

// Starts the converter with standard output on `out_fd` and, unless it is
// -1, standard error on `err_fd`.
pid_t start_converter(const std::vector<std::string>& args, const std::string& locale, int out_fd,
                      int err_fd = -1) {
  std::vector<std::string> argv_strings = {TOLVANE_BINARY};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = environment_with_locale(locale);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_fd, STDOUT_FILENO);
    if (err_fd >= 0) ::dup2(err_fd, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// Reads `fd` to its end: end of file for a pipe, EIO for a terminal whose
// other side is closed.
std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;
    }
  }
}

int exit_status(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A pseudo-terminal that passes bytes as they are: no CR added to LF.
struct Pty {
  Pty() {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    termios raw;
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  // Reads what the converter wrote, once it is the only one holding the
  // terminal's other side.
  std::string read_all() {
    ::close(slave);
    slave = -1;
    return read_to_end(master);
  }
  int master = -1;
  int slave = -1;
};

struct Output {
  std::string bytes;
  int status = -1;
};

Output on_terminal(const std::vector<std::string>& args, const std::string& locale) {
  Pty pty;
  EXPECT_GE(pty.master, 0);
  if (pty.master < 0) return {};
  const pid_t pid = start_converter(args, locale, pty.slave);
  Output out;
  out.bytes = pty.read_all();
  out.status = exit_status(pid);
  return out;
}

Output through_pipe(const std::vector<std::string>& args, const std::string& locale) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = start_converter(args, locale, fds[1]);
  ::close(fds[1]);
  Output out;
  out.bytes = read_to_end(fds[0]);
  ::close(fds[0]);
  out.status = exit_status(pid);
  return out;
}

// A corner message whose second body line is longer than one copy read
// (383 bytes): its 383rd byte is the lead byte of "く", so -A writes the
// character's two bytes in two pieces.
const std::string kLongLine =
    "長い行：" + [] {
      std::string kana;
      for (int i = 0; i < 19; ++i) kana += "あいうえおかきくけこ";
      return kana;
    }() + "xy";

std::string corner_capture() {
  return testing::capture({
      testing::kCornerMenu,
      "　１．趣味　　　　　　１１．音楽",
      "　２．雑談",
      "　３．フリートーク",
      "",
      testing::select("3"),
      testing::kReceivedList,
      testing::kMessage123,
      "",
      "初めて書き込みます。",
      kLongLine,
      "",
      testing::kTitleList,
  });
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::TempDir() + "tolvane_console_XXXXXX";
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    log_ = (dir_ / "day1.log").string();
    std::ofstream(log_, std::ios::binary) << corner_capture();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::string log_;
};

TEST_F(TerminalTest, CaptureIsAsDescribed) {
  // The split that the tests below rely on.
  const std::string line = sjis(kLongLine);
  ASSERT_GT(line.size(), 383u);
  EXPECT_EQ(line.substr(382, 2), sjis("く"));
}

TEST_F(TerminalTest, Utf8TerminalShowsTheText) {
  const std::optional<std::string> locale = utf8_locale();
  if (!locale) GTEST_SKIP() << "no UTF-8 locale installed";
  for (const char* option : {"-T", "-A"}) {
    SCOPED_TRACE(option);
    const Output piped = through_pipe({log_, option}, *locale);
    const Output shown = on_terminal({log_, option}, *locale);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(shown.status, 0);
    // The terminal shows the UTF-8 text of the bytes a pipe gets.
    EXPECT_EQ(shown.bytes, iconv_convert(piped.bytes, "UTF-8", "CP932"));
    EXPECT_NE(shown.bytes.find("#123/123　フリートーク\r\n"), std::string::npos);
    EXPECT_NE(shown.bytes.find("\r\nこんにちは\r\n"), std::string::npos);
  }
  const Output all = on_terminal({log_, "-A"}, *locale);
  EXPECT_NE(all.bytes.find("\r\n初めて書き込みます。\r\n" + kLongLine + "\r\n"), std::string::npos);
  EXPECT_EQ(all.bytes.find(kFffd), std::string::npos);
}

// What the converter itself writes with -A, with no console in between.
std::string all_bytes() {
  RunOptions all;
  all.all_to_console = true;
  testing::Harness h(corner_capture(), all);
  h.convert();
  return h.console_bytes();
}

TEST_F(TerminalTest, PipeGetsTheBytesAsBeforeInEveryLocale) {
  const std::string before = all_bytes();
  ASSERT_NE(before.find(sjis(kLongLine) + "\r\n"), std::string::npos);
  std::vector<std::string> locales = {"C", "POSIX", "no_such_locale.NONE"};
  if (std::optional<std::string> locale = utf8_locale()) locales.push_back(*locale);
  for (const std::string& locale : locales) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(through_pipe({log_, "-A"}, locale).bytes, before);
  }
}

// No locale configured: the terminal is taken for a UTF-8 one.
TEST_F(TerminalTest, CAndPosixTerminalsShowUtf8) {
  const std::string utf8 = iconv_convert(all_bytes(), "UTF-8", "CP932");
  ASSERT_NE(utf8.find("\r\n" + kLongLine + "\r\n"), std::string::npos);
  for (const char* locale : {"C", "POSIX"}) {
    SCOPED_TRACE(locale);
    const Output shown = on_terminal({log_, "-A"}, locale);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.bytes, utf8);
  }
  // The messages too: the usage text's first line.
  EXPECT_TRUE(on_terminal({"-?"}, "C").bytes.starts_with(
      "\atolvane 1.0.0  by the tolvane project\r\n  J&P HOTLINE → PC-VAN ログファイル変換\r\n"));
}

// A locale that is not installed (LANG=ja_JP.UTF-8 in a container that has
// only C.utf8): the terminal is taken to speak what the name says, and a
// pipe still gets the bytes as they are.
TEST_F(TerminalTest, LocaleNotInstalledIsReadByItsName) {
  const std::string before = all_bytes();
  struct Case {
    const char* locale;
    std::string shown;
  };
  const Case cases[] = {
      {"xx_XX.UTF-8", iconv_convert(before, "UTF-8", "CP932")},
      {"xx_XX.utf8", iconv_convert(before, "UTF-8", "CP932")},
      {"xx_XX", iconv_convert(before, "UTF-8", "CP932")},
      {"xx_XX.eucJP", iconv_convert(before, "EUC-JP", "CP932")},
      {"xx_XX.SJIS", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const Output shown = on_terminal({log_, "-A"}, c.locale);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.bytes, c.shown);
    EXPECT_EQ(through_pipe({log_, "-A"}, c.locale).bytes, before);
  }
  // The usage text on a terminal, in a hand-written form.
  EXPECT_TRUE(on_terminal({"-?"}, "xx_XX.UTF-8").bytes.starts_with(
      "\atolvane 1.0.0  by the tolvane project\r\n  J&P HOTLINE → PC-VAN ログファイル変換\r\n"));
}

// A terminal that speaks Shift JIS, or whose locale does not exist, gets
// the bytes as they are.  The Shift JIS locales are compiled into the
// test's own directory and found through LOCPATH; glibc's localedef
// complains that SHIFT_JIS is not ASCII-compatible but writes the locale.
TEST_F(TerminalTest, ShiftJisAndUnknownTerminalsGetTheBytesAsTheyAre) {
  const std::string before = all_bytes();
  EXPECT_EQ(on_terminal({log_, "-A"}, "no_such_locale.NONE").bytes, before);

  const std::string locales = (dir_ / "locales").string();
  std::filesystem::create_directory(locales);
  ScopedEnv locpath("LOCPATH", locales.c_str());
  int compiled = 0;
  for (const char* charmap : {"SHIFT_JIS", "WINDOWS-31J"}) {
    SCOPED_TRACE(charmap);
    const std::string name = std::string("ja_JP.") + charmap;
    const std::string compile = "localedef -c -i ja_JP -f " + std::string(charmap) + " '" +
                                locales + "/" + name + "' >/dev/null 2>&1";
    if (std::system(compile.c_str()) == -1 || !std::filesystem::exists(locales + "/" + name)) {
      continue;
    }
    ++compiled;
    {
      // The locale is there, under its encoding: the run below means it.
      ScopedEnv all("LC_ALL", name.c_str());
      ASSERT_EQ(environment_locale().codeset, charmap);
    }
    EXPECT_EQ(on_terminal({log_, "-A"}, name).bytes, before);
  }
  if (compiled == 0) GTEST_SKIP() << "cannot compile a Shift JIS locale (localedef, ja_JP)";
}

// JSON Lines are UTF-8 already: a terminal gets them as a pipe does,
// whatever its locale converts the other formats into, and a message after
// them is still converted.
TEST_F(TerminalTest, JsonLinesReachEveryTerminalUnconverted) {
  const Output piped = through_pipe({log_, "--json", "-A"}, "C");
  ASSERT_EQ(piped.status, 0);
  ASSERT_NE(piped.bytes.find("\"title\":\"こんにちは\""), std::string::npos) << piped.bytes;
  ASSERT_NE(piped.bytes.find(kLongLine + "\\n"), std::string::npos);
  std::vector<std::string> locales = {"C", "no_such_locale.NONE"};
  if (std::optional<std::string> locale = utf8_locale()) locales.push_back(*locale);
  for (const std::string& locale : locales) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(on_terminal({log_, "--json", "-A"}, locale).bytes, piped.bytes);
  }
  // An EUC-JP terminal too, where a locale can be compiled for it.
  const std::string locales_dir = (dir_ / "locales").string();
  std::filesystem::create_directory(locales_dir);
  if (std::system(("localedef -i ja_JP -f EUC-JP '" + locales_dir +
                   "/ja_JP.eucJP' >/dev/null 2>&1").c_str()) == 0) {
    ScopedEnv locpath("LOCPATH", locales_dir.c_str());
    EXPECT_EQ(on_terminal({log_, "--json", "-A"}, "ja_JP.eucJP").bytes, piped.bytes);
  }
  const Output missing = on_terminal({(dir_ / "none.log").string(), "--json"}, "C");
  const std::string name = (dir_ / "none.log").string();
  EXPECT_EQ(missing.bytes, "\aログファイル \"" + name + "\" をオープンできません.\r\n"
                           "tolvane: " + name + ": No such file or directory\r\n");
}

TEST_F(TerminalTest, OutputFileStaysShiftJis) {
  const std::optional<std::string> locale = utf8_locale();
  if (!locale) GTEST_SKIP() << "no UTF-8 locale installed";
  const std::string out = (dir_ / "out.txt").string();
  RunOptions file;
  file.write_file = true;
  testing::Harness h(corner_capture(), file);
  h.convert();
  const std::string expected = h.file_bytes();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(on_terminal({log_, "-F" + out}, *locale).status, 0);
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
}

TEST_F(TerminalTest, EucJpTerminalShowsTheText) {
  // No EUC-JP locale is usually installed; one is compiled into the test's
  // own directory and found through LOCPATH.
  const std::string locales = (dir_ / "locales").string();
  const std::string compile = "localedef -i ja_JP -f EUC-JP '" + locales +
                              "/ja_JP.eucJP' >/dev/null 2>&1";
  std::filesystem::create_directory(locales);
  if (std::system(compile.c_str()) != 0 ||
      !std::filesystem::exists(locales + "/ja_JP.eucJP")) {
    GTEST_SKIP() << "cannot compile an EUC-JP locale";
  }
  ScopedEnv locpath("LOCPATH", locales.c_str());
  const Output piped = through_pipe({log_, "-A"}, "ja_JP.eucJP");
  const Output shown = on_terminal({log_, "-A"}, "ja_JP.eucJP");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.bytes, iconv_convert(piped.bytes, "EUC-JP", "CP932"));
  EXPECT_NE(shown.bytes.find(iconv_convert("\r\nこんにちは\r\n", "EUC-JP", "UTF-8")),
            std::string::npos);
  EXPECT_NE(shown.bytes.find(iconv_convert(kLongLine + "\r\n", "EUC-JP", "UTF-8")),
            std::string::npos);
}

TEST_F(TerminalTest, LeadByteNoPieceCompletesEndsAsReplacement) {
  const std::optional<std::string> locale = utf8_locale();
  if (!locale) GTEST_SKIP() << "no UTF-8 locale installed";
  // A login announcement's title runs to the end of the 81 bytes read of
  // its line; with one ASCII byte more than 7 + 37 two-byte characters, the
  // title ends with the lead byte of "あ", and with -T nothing follows it.
  std::string title = "新しいサービスのお知らせ：x";
  for (int i = 0; i < 24; ++i) title += "あ";
  const std::string log =
      testing::capture(testing::login_screen() + testing::Lines{"【 2】 " + title + "続きです。",
                                                                testing::kCurrentLogin,
                                                                testing::kPreviousLogin});
  ASSERT_EQ(sjis("【 2】 " + title).substr(80, 1), "\x82");
  const std::string path = (dir_ / "login.log").string();
  std::ofstream(path, std::ios::binary) << log;

  const Output piped = through_pipe({path}, *locale);
  ASSERT_TRUE(piped.bytes.ends_with("\x82"));
  const Output shown = on_terminal({path}, *locale);
  const std::string cut = title.substr(0, title.size() - 3);  // the last あ is cut
  EXPECT_TRUE(shown.bytes.ends_with(",99," + cut + kFffd)) << shown.bytes;
}

TEST_F(TerminalTest, ErrorMessageOnATerminalIsConvertedToo) {
  const std::optional<std::string> locale = utf8_locale();
  if (!locale) GTEST_SKIP() << "no UTF-8 locale installed";
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Pty pty;
  ASSERT_GE(pty.master, 0);
  const pid_t pid = start_converter({log_}, *locale, full, pty.slave);
  ::close(full);
  const std::string shown = pty.read_all();
  EXPECT_EQ(exit_status(pid), 255);
  // The system's reason on a line of its own, as the write gave it.
  EXPECT_EQ(shown, "\a標準出力に書き込めません.\r\ntolvane: 標準出力: No space left on device\r\n");
}

}  // namespace
}  // namespace tolvane

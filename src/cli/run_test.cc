// The whole program over real files: the usage text, the start-up
// messages and exit statuses, the output file's name and its appending.
#include "cli/run.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "os/byte_sink.h"
#include "testing/capture_fixture.h"
#include "testing/recording_sink.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"
#include "testing/screen_lines.h"
#include "io/memory_sink.h"

namespace tolvane {
namespace {

using ::tolvane::testing::capture;
using ::tolvane::testing::crlf;
using ::tolvane::testing::kCornerMenu;
using ::tolvane::testing::kMessage123;
using ::tolvane::testing::kReceivedList;
using ::tolvane::testing::RecordingSink;
using ::tolvane::testing::sjis;
using ::tolvane::testing::utf8;

// The usage text as the user sees it, written out here by hand.
std::string usage_text() {
  return crlf(sjis(
      "\atolvane 1.0.0  by the tolvane project\n"
      "  J&P HOTLINE → PC-VAN ログファイル変換\n"
      "    使用方法: tolvane logfile [-option -option ..]\n"
      "      options\n"
      "        -Ffilename  出力ファイルの指定\n"
      "        -S          標準出力への表示を抑制\n"
      "        -T          標準出力へタイトルを表示(デフォルト)\n"
      "        -A          標準出力へ全結果を表示\n"
      "        -R          コメント関係を追跡\n"
      "        -V          VUEBOX virtual formatを出力\n"));
}

std::string no_log_name_message() { return crlf(sjis("\aログファイル名を指定してください.\n")); }

std::string log_open_message(const std::string& name) {
  return crlf(sjis("\aログファイル \"") + name + sjis("\" をオープンできません.\n"));
}

std::string output_open_message(const std::string& name) {
  return crlf(sjis("\a出力ファイル \"") + name + sjis("\" をオープンできません.\n"));
}

// One corner message: 123 with two body lines before the next list header.
const std::string& message_log() {
  static const std::string log =
      capture({kCornerMenu, kReceivedList, kMessage123, "", "body1", "body2", kReceivedList});
  return log;
}

// Its header: the line count is 2 + the two body lines, less one.
std::string message_header() {
  return testing::board_header("123", "＊不明＊", "  3", "こんにちは");
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::absolute(testing::make_scratch_dir("tolvane_run_")).string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // The same file by a relative path, which is a name on every system
  // (on Windows an argument that begins with "/" is always an option).
  std::string relative(const std::string& name) const {
    return std::filesystem::relative(path(name)).string();
  }

  void write_file(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  std::string file_bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // `person` tells that a person reads standard error (a terminal).
  int run(std::vector<std::string> args, bool person = false) {
    args.insert(args.begin(), "tolvane");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    console_ = RecordingSink();
    errors_ = RecordingSink();
    return run_tolvane(static_cast<int>(args.size()), argv.data(), console_, {errors_, person});
  }

  std::string console() const { return console_.bytes(); }

  std::string errors() const { return errors_.bytes(); }

  std::string dir_;
  RecordingSink console_;
  RecordingSink errors_;
};

TEST_F(RunTest, UsageText) {
  const std::string usage = usage_text();
  ASSERT_EQ(std::count(usage.begin(), usage.end(), '\n'), 10);

  EXPECT_EQ(run({}), -1);
  EXPECT_EQ(utf8(console()), utf8(usage));
  EXPECT_EQ(console_.writes.size(), 1u);  // written whole, in one write

  EXPECT_EQ(run({"-?"}), -1);
  EXPECT_EQ(console(), usage);
  EXPECT_EQ(run({"/?"}), -1);
  EXPECT_EQ(console(), usage);
  // The short help that was asked for is the same text without the bell.
  const std::string help = usage.substr(1);
  ASSERT_TRUE(help.starts_with("tolvane 1.0.0  by"));
  // -h and /H: status 0, whatever stands before them.
  EXPECT_EQ(run({"-h"}), 0);
  EXPECT_EQ(console(), help);
  EXPECT_EQ(run({relative("missing.log"), "/H"}), 0);
  EXPECT_EQ(console(), help);
}

// --help is the help for people: every option in both its forms, the
// long options, the exit statuses, the manual and the viewer.
TEST_F(RunTest, LongHelp) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(console_.writes.size(), 1u);
  const std::string help = utf8(console());
  EXPECT_TRUE(help.starts_with("tolvane 1.0.0: J&P HOTLINE")) << help;
  EXPECT_TRUE(help.ends_with("\r\n"));
  EXPECT_EQ(help.find('\a'), std::string::npos);
  const char* const lines[] = {
      "  -Ffilename  /Ffilename  ", "  -F          /F          ", "  -S          /S          ",
      "  -T          /T          ", "  -A          /A          ", "  -R          /R          ",
      "  -V          /V          ", "  --json                  ", "  -h          /h          ",
      "  -?          /?          ", "  --help                  ", "  --version               ",
      "\r\n  0    ", "\r\n  255  ", "man tolvane", "share/tolvane/viewer/index.html",
      // How a bare -F derives its name.
      "VERYLONGNAME.TXT は VERYLONG.j&p"};
  for (const char* line : lines) EXPECT_NE(help.find(line), std::string::npos) << line;
  // Where it stands among other words does not matter.
  EXPECT_EQ(run({relative("missing.log"), "-A", "--help", "-?"}), 0);
  EXPECT_EQ(utf8(console()), help);
}

TEST_F(RunTest, Version) {
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(console(), "tolvane 1.0.0\r\n");
  EXPECT_EQ(run({relative("missing.log"), "--version", "-?"}), 0);
  EXPECT_EQ(console(), "tolvane 1.0.0\r\n");
}

// -? acts before any file is opened: a missing log gives the usage text,
// and the output file named before it is not created.
TEST_F(RunTest, UsageOptionOpensNothing) {
  EXPECT_EQ(run({relative("missing.log"), "-F" + path("out.txt"), "-?"}), -1);
  EXPECT_EQ(console(), usage_text());
  EXPECT_TRUE(files().empty());
}

TEST_F(RunTest, NoLogName) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-A"}, {"-F" + path("out.txt"), "-S"}, {"/A", "-"}}) {
    EXPECT_EQ(run(args), -1);
    EXPECT_EQ(console(), no_log_name_message());
    EXPECT_EQ(console_.writes.size(), 1u);
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(RunTest, LogCannotBeOpened) {
  const std::string missing = relative("missing.log");
  ASSERT_NE(missing[0], '/');
  EXPECT_EQ(run({missing, "-F" + path("out.txt")}), -1);
  EXPECT_EQ(utf8(console()), utf8(log_open_message(missing)));
  EXPECT_TRUE(files().empty());  // the output file is not opened

  // A directory is no log, by a relative or an absolute name (the last
  // name given).
  EXPECT_EQ(run({"."}), -1);
  EXPECT_EQ(console(), log_open_message("."));
  EXPECT_EQ(run({missing, dir_}), -1);
  EXPECT_EQ(console(), log_open_message(dir_));

  // With several names the last one is opened, whatever came before.
  write_file("day1.log", message_log());
  EXPECT_EQ(run({path("day1.log"), missing}), -1);
  EXPECT_EQ(console(), log_open_message(missing));
  EXPECT_EQ(run({missing, path("day1.log")}), 0);
  EXPECT_EQ(console(), message_header());

  // The missing log by its absolute path: on Windows it begins with the
  // drive, on POSIX it lies in an existing directory; a name either way.
  EXPECT_EQ(run({path("missing.log")}), -1);
  EXPECT_EQ(console(), log_open_message(path("missing.log")));
}

// On POSIX a mistyped absolute path, or a directory, is reported as the
// log that cannot be opened, not taken for an option: the typo after a
// good log name is the last name, not -T.
TEST_F(RunTest, MistypedAbsolutePathIsReported) {
#if defined(_WIN32)
  GTEST_SKIP() << "on Windows every argument that begins with \"/\" is an option";
#else
  write_file("day1.log", message_log());
  const std::string typo = path("typo.log");
  const std::string root = dir_.substr(0, dir_.find('/', 1));  // such as /tmp
  struct Row {
    std::vector<std::string> args;
    std::string name;
  };
  const Row rows[] = {
      {{typo}, typo},
      {{path("day1.log"), typo}, typo},
      {{root}, root},
      {{root + "/no-such-dir/typo.log", "-A"}, root + "/no-such-dir/typo.log"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(run(row.args), -1);
    EXPECT_EQ(console(), log_open_message(row.name));
  }
  EXPECT_TRUE(files() == std::vector<std::string>{"day1.log"});
#endif
}

// At a terminal the message of a file that cannot be opened is followed by
// the system's reason on a line of its own; elsewhere it stands alone.
TEST_F(RunTest, ReasonOfAFailureAtATerminal) {
  write_file("day1.log", message_log());
  const std::string missing = relative("missing.log");
  const std::string no_folder = relative("no/such/out.txt");
  struct Row {
    std::vector<std::string> args;
    std::string message;
    std::string name;
    const char* reason;  // as POSIX words it
  };
  const Row rows[] = {
      {{missing}, log_open_message(missing), missing, "No such file or directory"},
      {{"."}, log_open_message("."), ".", "Is a directory"},
      {{relative("day1.log"), "-F" + no_folder}, output_open_message(no_folder), no_folder,
       "No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<const char*> argv = {"tolvane"};
    for (const std::string& a : row.args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    for (const bool terminal : {false, true}) {
      RecordingSink console;
      RecordingSink errors;
      EXPECT_EQ(run_tolvane(static_cast<int>(argv.size() - 1), argv.data(),
                            StandardOutput{console, -1, terminal}, {errors, terminal}),
                -1);
      if (!terminal) {
        EXPECT_EQ(console.bytes(), row.message);
        continue;
      }
      const std::string shown = console.bytes();
      const std::string line = "tolvane: " + row.name + ": ";
      ASSERT_TRUE(shown.starts_with(row.message)) << shown;
      EXPECT_TRUE(shown.substr(row.message.size()).starts_with(line)) << shown;
      EXPECT_TRUE(shown.ends_with("\r\n"));
#if !defined(_WIN32)
      EXPECT_EQ(shown, row.message + line + row.reason + "\r\n");
#endif
      EXPECT_EQ(errors.bytes(), "");
    }
  }
}

TEST_F(RunTest, OutputCannotBeOpened) {
  write_file("day1.log", message_log());
  const std::string output = path("no/such/dir/out.txt");
  EXPECT_EQ(run({path("day1.log"), "-F" + output}), -1);
  EXPECT_EQ(utf8(console()), utf8(output_open_message(output)));

  // A derived name that cannot be opened is reported as derived.
  std::filesystem::create_directory(path("day2.j&p"));
  write_file("day2.log", message_log());
  EXPECT_EQ(run({path("day2.log"), "-F"}), -1);
  EXPECT_EQ(console(), output_open_message(path("day2.j&p")));
}

TEST_F(RunTest, DerivedOutputNames) {
  write_file("DAY1.LOG", message_log());
  write_file("VERYLONGNAME.TXT", message_log());
  write_file("out.txt", message_log());
  struct Row {
    std::vector<std::string> args;
    const char* output;
  };
  const Row rows[] = {
      {{path("DAY1.LOG"), "-F"}, "DAY1.j&p"},
      {{"-F", "-V", path("DAY1.LOG")}, "DAY1.vf"},
      {{path("VERYLONGNAME.TXT"), "-f"}, "VERYLONG.j&p"},
      {{path("DAY1.LOG"), "-F" + path("a.txt"), "-F"}, "DAY1.j&p"},
      // "-F out.txt": no name after -F, and out.txt is the log.
      {{path("DAY1.LOG"), "-F", path("out.txt")}, "out.j&p"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.output);
    EXPECT_EQ(run(row.args), 0);
    EXPECT_TRUE(exists(row.output));
    EXPECT_FALSE(exists("a.txt"));
    std::filesystem::remove(path(row.output));
  }
}

TEST_F(RunTest, OutputNameKeepsItsCase) {
  write_file("day1.log", message_log());
  EXPECT_EQ(run({path("day1.log"), "-f" + path("Out.Txt")}), 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"Out.Txt", "day1.log"}));
}

// The output file is appended to: what it held stays in front.
// No output name can be made from a device's name (/dev/stdin.j&p would
// land in /dev): with -F it must be given.
TEST_F(RunTest, LogThatIsNoRegularFileNeedsAnOutputName) {
#if defined(_WIN32)
  GTEST_SKIP() << "no /dev/null on Windows";
#else
  for (const char* option : {"-F", "-V"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(run({"/dev/null", "-F", option}), -1);
    EXPECT_EQ(console(), crlf(sjis("\a出力ファイル名を指定してください.\n")));
    EXPECT_EQ(console_.writes.size(), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists("/dev/null.j&p"));
  EXPECT_FALSE(std::filesystem::exists("/dev/null.vf"));
  // A name given, or no -F: the device is read.
  EXPECT_EQ(run({"/dev/null", "-F" + path("out.txt")}), 0);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(run({"/dev/null"}), 0);

  // A descriptor's name gives none either, even when it stands for a file.
  write_file("day1.log", message_log());
  const int fd = ::open(path("day1.log").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::string name = "/dev/fd/" + std::to_string(fd);
  EXPECT_EQ(run({name, "-F"}), -1);
  EXPECT_EQ(console(), crlf(sjis("\a出力ファイル名を指定してください.\n")));
  ::close(fd);
  EXPECT_FALSE(std::filesystem::exists(name + ".j&p"));
#endif
}

// A person at a terminal learns what a run converted, or that it found
// nothing, and which words it passed over; scripts get none of it.
TEST_F(RunTest, SummaryForAPersonOnly) {
  write_file("day1.log", message_log());
  write_file("other.txt", "no capture\r\n");
  const std::string log = relative("day1.log");
  const std::string other = relative("other.txt");
  const std::string out = relative("out.txt");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {{log}, 0, "tolvane: コーナー 1件を変換しました.\n"},
      {{log, "-S", "-F" + out}, 0, "tolvane: コーナー 1件を \"" + out + "\" に書き込みました.\n"},
      {{other}, 0,
       "tolvane: J&P HOTLINE の画面が見つかりませんでした. "
       "J&P HOTLINE のキャプチャ (シフトJIS) か確かめてください.\n"},
      {{"-X", log, "--verbose"}, 0,
       "tolvane: オプション \"-X\" は不明なので無視しました.\n"
       "tolvane: オプション \"--verbose\" は不明なので無視しました.\n"
       "tolvane: コーナー 1件を変換しました.\n"},
      // "-F out.txt": out.txt is the log, and day1.log was passed over.
      {{log, "-S", "-F", other}, 0,
       "tolvane: ログファイル \"" + log + "\" は \"" + other + "\" に置き換えました.\n"
       "tolvane: 出力ファイル名は -F に続けて空白なしで書きます: -F" + other + "\n"
       "tolvane: J&P HOTLINE の画面が見つかりませんでした. "
       "J&P HOTLINE のキャプチャ (シフトJIS) か確かめてください.\n"},
      // A run that fails at start-up names the words, and tells no summary.
      {{log, "-F", relative("missing.txt")}, -1,
       "tolvane: ログファイル \"" + log + "\" は \"" + relative("missing.txt") +
           "\" に置き換えました.\n"
       "tolvane: 出力ファイル名は -F に続けて空白なしで書きます: -F" + relative("missing.txt") +
           "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errors);
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_EQ(errors(), "");
    const std::string console_alone = console();
    EXPECT_EQ(run(c.args, true), c.status);
    EXPECT_EQ(utf8(errors()), utf8(crlf(sjis(c.errors))));
    // The console gets the same bytes either way.
    EXPECT_EQ(console(), console_alone);
  }
  // Help, usage and version are all that is asked for.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-X", "-h"}, {"-X", "-?"}, {"--version"}}) {
    run(args, true);
    EXPECT_EQ(errors(), "");
  }
}

TEST_F(RunTest, ExistingOutputFileKeepsItsContent) {
  write_file("day1.log", message_log());
  write_file("records.txt", "EXISTING\r\n");
  EXPECT_EQ(run({path("day1.log"), "-F" + path("records.txt")}), 0);
  EXPECT_EQ(console(), message_header());
  const std::string record = message_header() + "body1\r\n";
  EXPECT_EQ(utf8(file_bytes("records.txt")), utf8("EXISTING\r\n" + record));

  EXPECT_EQ(run({path("day1.log"), "-S", "-F" + path("records.txt")}), 0);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(file_bytes("records.txt"), "EXISTING\r\n" + record + record);
}

// A log without records still creates the output file, empty.
TEST_F(RunTest, OutputFileWithoutRecords) {
  write_file("empty.log", "");
  EXPECT_EQ(run({path("empty.log"), "-F"}), 0);
  EXPECT_EQ(console(), "");
  EXPECT_TRUE(exists("empty.j&p"));
  EXPECT_EQ(file_bytes("empty.j&p"), "");
}

// On POSIX the log is named by an absolute path, which begins with "/";
// "/A" beside it is still the option.
TEST_F(RunTest, AbsolutePathAndSlashOptions) {
#if defined(_WIN32)
  GTEST_SKIP() << "on Windows an absolute path begins with a drive letter "
                  "(see SlashArgumentIsAlwaysAnOptionOnWindows)";
#endif
  write_file("day1.log", message_log());
  ASSERT_EQ(path("day1.log")[0], '/');
  EXPECT_EQ(run({path("day1.log"), "/A"}), 0);
  EXPECT_EQ(console(), message_header() + "body1\r\n");
  EXPECT_EQ(run({"/S", path("day1.log"), "/F"}), 0);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(file_bytes("day1.j&p"), message_header() + "body1\r\n");
}


// The DOS rule: every argument that begins with "/" is an option, even
// when it names an existing file, so the log is named with its drive or by
// a relative path; "/A" and "/F" beside it are options.
TEST_F(RunTest, SlashArgumentIsAlwaysAnOptionOnWindows) {
#if !defined(_WIN32)
  GTEST_SKIP() << "on POSIX an absolute path can be the log (AbsolutePathAndSlashOptions)";
#else
  write_file("day1.log", message_log());
  // The log by its path from the root of the current drive, which holds it.
  std::string rooted = path("day1.log");
  ASSERT_EQ(rooted[1], ':');
  ASSERT_EQ(std::filesystem::current_path().string().substr(0, 2), rooted.substr(0, 2));
  rooted.erase(0, 2);
  std::replace(rooted.begin(), rooted.end(), '\\', '/');
  ASSERT_EQ(rooted[0], '/');
  ASSERT_TRUE(std::filesystem::exists(rooted));
  EXPECT_EQ(run({rooted}), -1);
  EXPECT_EQ(console(), no_log_name_message());

  EXPECT_EQ(run({path("day1.log"), "/A"}), 0);
  EXPECT_EQ(console(), message_header() + "body1\r\n");
  EXPECT_EQ(run({"/S", relative("day1.log"), "/F"}), 0);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(file_bytes("day1.j&p"), message_header() + "body1\r\n");
#endif
}

// A sink that refuses every write, as a full disk or a closed console would.
class RefusingSink final : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return false; }
};

// A log whose bytes cannot be read after the first `good` of them.
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::string bytes, std::size_t good) : bytes_(std::move(bytes)), good_(good) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    if (position_ >= bytes_.size()) return 0;
    if (position_ >= good_) return -1;
    std::size_t n = std::min(size, good_ - position_);
    std::copy_n(bytes_.data() + position_, n, buffer);
    position_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  bool seek(Position offset) override {
    position_ = static_cast<std::size_t>(offset);
    return true;
  }

 private:
  std::string bytes_;
  std::size_t good_;
  std::size_t position_ = 0;
};

std::string output_write_message(const std::string& name) {
  return crlf(sjis("\a出力ファイル \"") + name + sjis("\" に書き込めません.\n"));
}

TEST_F(RunTest, OutputWriteFailureIsReported) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no /dev/full (FilesTest.RefusedWriteIsReported covers the sink)";
#endif
  write_file("day1.log", message_log());
  EXPECT_EQ(run({path("day1.log"), "-F/dev/full"}), -1);
  // The header reached the console before the file refused it.
  EXPECT_EQ(console(), message_header() + output_write_message("/dev/full"));
  EXPECT_EQ(errors(), "");
}

TEST_F(RunTest, ConsoleWriteFailureIsReported) {
  write_file("day1.log", message_log());
  const std::string message = crlf(sjis("\a標準出力に書き込めません.\n"));
  const std::vector<std::vector<std::string>> command_lines = {
      {path("day1.log")}, {"--version"}, {"--help"}, {}, {"-A"}};
  for (const auto& args_without_name : command_lines) {
    std::vector<std::string> args = args_without_name;
    args.insert(args.begin(), "tolvane");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    RefusingSink console;
    RecordingSink errors;
    EXPECT_EQ(run_tolvane(static_cast<int>(argv.size()), argv.data(), console, errors), -1);
    EXPECT_EQ(errors.bytes(), message);
    ASSERT_EQ(errors.writes.size(), 1u);  // one write, like every other message
  }
}

// The real binary with standard output on a full device.
TEST_F(RunTest, ConsoleWriteFailureOnDevFull) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no /dev/full and no POSIX shell to run the binary with";
#else
  write_file("day1.log", message_log());
  const std::string command = "cd '" + dir_ + "' && '" TOLVANE_BINARY
                              "' day1.log >/dev/full 2>errors.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(file_bytes("errors.txt"), crlf(sjis("\a標準出力に書き込めません.\n")));
#endif
}

TEST_F(RunTest, OutputFileThatIsTheLogIsRefused) {
  write_file("day1.log", message_log());
  std::filesystem::create_hard_link(path("day1.log"), path("link.log"));
  std::filesystem::create_directory(path("sub"));
  std::vector<std::string> spellings = {path("day1.log"), dir_ + "/sub/../day1.log",
                                        path("link.log"), relative("day1.log")};
#if defined(_WIN32)
  // Backslashes and another case name the same file on Windows.
  std::string backslashed = path("DAY1.LOG");
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  spellings.push_back(backslashed);
#endif
  for (const std::string& output : spellings) {
    SCOPED_TRACE(output);
    EXPECT_EQ(run({path("day1.log"), "-A", "-F" + output}), -1);
    EXPECT_EQ(console(),
              crlf(sjis("\a出力ファイル \"") + output + sjis("\" はログファイルと同じです.\n")));
    EXPECT_EQ(file_bytes("day1.log"), message_log());
  }
  // A derived name that lands on the log itself: day1.j&p read as the log.
  write_file("day1.j&p", message_log());
  EXPECT_EQ(run({path("day1.j&p"), "-F"}), -1);
  EXPECT_EQ(file_bytes("day1.j&p"), message_log());
}

TEST_F(RunTest, OutputFileThatIsTheLogThroughASymlinkIsRefused) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links on Windows need a privilege that tests do not have";
#else
  write_file("day1.log", message_log());
  std::filesystem::create_symlink(path("day1.log"), path("sym.log"));
  EXPECT_EQ(run({path("day1.log"), "-A", "-F" + path("sym.log")}), -1);
  EXPECT_EQ(console(), crlf(sjis("\a出力ファイル \"") + path("sym.log") +
                            sjis("\" はログファイルと同じです.\n")));
  EXPECT_EQ(file_bytes("day1.log"), message_log());
#endif
}

TEST(ConvertTest, ReadErrorIsNoEndOfLog) {
  const std::string log = message_log();
  for (std::size_t good : {std::size_t{0}, std::size_t{40}, log.size() - 3}) {
    SCOPED_TRACE(good);
    FailingSource source(log, good);
    MemorySink console_sink;
    TextWriter console(console_sink);
    EXPECT_EQ(convert(RunOptions{}, source, console, nullptr), kLogReadFailed);
  }
  // A log that reads whole converts.
  FailingSource whole(log, log.size());
  MemorySink console_sink;
  TextWriter console(console_sink);
  EXPECT_EQ(convert(RunOptions{}, whole, console, nullptr), kConverted);
  EXPECT_EQ(console_sink.bytes(), message_header());
}

}  // namespace
}  // namespace tolvane

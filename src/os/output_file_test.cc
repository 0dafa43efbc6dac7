#include "os/output_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "testing/scratch_dir.h"

namespace tolvane {
namespace {

// Each test's file begins with a line of earlier content.
constexpr char kKept[] = "kept\r\n";

class OutputFileTest : public ::testing::Test {
 protected:
  OutputFileTest() : dir_(testing::make_scratch_dir("output_file_test")) {
    std::ofstream(path(), std::ios::binary) << kKept;
  }
  ~OutputFileTest() override { std::filesystem::remove_all(dir_); }

  std::string path() const { return dir_ + "/out.vf"; }

  int open_output() const { return ::open(path().c_str(), O_WRONLY | O_APPEND); }

  std::string bytes() const {
    std::ifstream in(path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // True when another open file of the same name can take the lock now.
  bool lock_is_free() const {
    const int other = ::open(path().c_str(), O_RDONLY);
    const bool free = ::flock(other, LOCK_EX | LOCK_NB) == 0;
    ::close(other);
    return free;
  }

  std::string dir_;
};

// A file size limit of `bytes` for the test, with SIGXFSZ ignored as the
// program ignores it: a write beyond it is short or fails with EFBIG.
class SizeLimit {
 public:
  explicit SizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    signal_before_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~SizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, signal_before_);
  }

 private:
  rlimit before_;
  sighandler_t signal_before_;
};

bool no_lock(int) {
  errno = ENOLCK;
  return false;
}

TEST_F(OutputFileTest, HoldKeepsTheLockUntilRelease) {
  OutputFileSink sink(open_output());
  ASSERT_TRUE(sink.write("whole\r\n", 7));
  EXPECT_TRUE(lock_is_free());  // a single write keeps it no longer
  ASSERT_TRUE(sink.hold());
  ASSERT_TRUE(sink.write("part ", 5));
  EXPECT_FALSE(lock_is_free());
  ASSERT_TRUE(sink.write("two\r\n", 5));
  EXPECT_FALSE(lock_is_free());
  sink.release();
  EXPECT_TRUE(lock_is_free());
  EXPECT_EQ(bytes(), std::string(kKept) + "whole\r\npart two\r\n");
}

// A write that fails part way is cut off again, and so is the part of its
// record written before it under the same hold.
TEST_F(OutputFileTest, FailedWriteIsCutBack) {
  const std::string big(8000, 'x');
  OutputFileSink sink(open_output());
  {
    const SizeLimit limit(4096);
    EXPECT_FALSE(sink.write(big.data(), big.size()));
    EXPECT_EQ(bytes(), kKept);
    ASSERT_TRUE(sink.hold());
    ASSERT_TRUE(sink.write(big.data(), 1000));
    EXPECT_FALSE(sink.write(big.data(), big.size()));
    EXPECT_EQ(bytes(), kKept);
    sink.cancel();
  }
  EXPECT_FALSE(sink.ends_inside_record());
  EXPECT_TRUE(lock_is_free());
}

TEST_F(OutputFileTest, CancelTakesBackTheHeldParts) {
  OutputFileSink sink(open_output());
  ASSERT_TRUE(sink.hold());
  ASSERT_TRUE(sink.write("first part ", 11));
  ASSERT_TRUE(sink.write("second part", 11));
  sink.cancel();
  EXPECT_EQ(bytes(), kKept);
  EXPECT_TRUE(lock_is_free());
  ASSERT_TRUE(sink.write("next\r\n", 6));
  EXPECT_EQ(bytes(), std::string(kKept) + "next\r\n");
}

// Where the lock cannot be had, no run has it: the cut is made all the
// same, for a cancelled hold and for a failed write.
TEST_F(OutputFileTest, CutBackWithoutTheLock) {
  OutputFileSink sink(open_output(), no_lock);
  ASSERT_TRUE(sink.hold());
  ASSERT_TRUE(sink.write("part", 4));
  sink.cancel();
  EXPECT_EQ(bytes(), kKept);

  const std::string big(8000, 'x');
  {
    const SizeLimit limit(4096);
    EXPECT_FALSE(sink.write(big.data(), big.size()));
  }
  EXPECT_EQ(bytes(), kKept);
  EXPECT_FALSE(sink.ends_inside_record());
}

// What a child process left in the file and how it ended, after it held a
// record, wrote a part of it, optionally released it, and raised `signal`.
struct SignalEnd {
  bool by_signal = false;
  int signal = 0;
};

SignalEnd raise_after_part(const std::string& path, int signal, bool release) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(signal, SIG_DFL);  // however the test was started
    const rlimit no_core = {0, 0};  // SIGQUIT leaves no core file
    ::setrlimit(RLIMIT_CORE, &no_core);
    OutputFileSink sink(::open(path.c_str(), O_WRONLY | O_APPEND));
    if (!sink.hold() || !sink.write("part", 4)) ::_exit(1);
    if (release) sink.release();
    ::raise(signal);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFSIGNALED(status), WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// A signal that ends the run during a hold cuts the record's parts off,
// gives the lock up and ends the process by that signal; after the
// release it ends the process as it would have, with the record kept.
TEST_F(OutputFileTest, EndingSignalDuringHoldCutsTheRecordBack) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << kKept;
    SignalEnd end = raise_after_part(path(), signal, /*release=*/false);
    EXPECT_TRUE(end.by_signal);
    EXPECT_EQ(end.signal, signal);
    EXPECT_EQ(bytes(), kKept);
    EXPECT_TRUE(lock_is_free());

    end = raise_after_part(path(), signal, /*release=*/true);
    EXPECT_TRUE(end.by_signal);
    EXPECT_EQ(end.signal, signal);
    EXPECT_EQ(bytes(), std::string(kKept) + "part");
  }
}

// Standard output opened by the shell's ">": written from its offset, so
// a cut moves the offset back too, and the next write follows the kept
// bytes with no gap.  The descriptor stays the caller's.
TEST_F(OutputFileTest, StandardOutputWrittenFromItsOffset) {
  const int fd = ::open(path().c_str(), O_WRONLY);
  ASSERT_EQ(::lseek(fd, 0, SEEK_END), 6);
  {
    const std::unique_ptr<OutputFileSink> sink = OutputFileSink::of_standard_output(fd);
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(sink->write("whole\r\n", 7));
    ASSERT_TRUE(sink->hold());
    ASSERT_TRUE(sink->write("part", 4));
    sink->cancel();
    EXPECT_EQ(bytes(), std::string(kKept) + "whole\r\n");
    const std::string big(8000, 'x');
    {
      const SizeLimit limit(4096);
      EXPECT_FALSE(sink->write(big.data(), big.size()));
    }
    EXPECT_EQ(bytes(), std::string(kKept) + "whole\r\n");
    ASSERT_TRUE(sink->write("next\r\n", 6));
    EXPECT_FALSE(sink->ends_inside_record());
  }
  EXPECT_EQ(bytes(), std::string(kKept) + "whole\r\nnext\r\n");
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);  // still open
  ::close(fd);
}

// A descriptor whose offset stands inside the file (1<>file) overwrites
// what the file held before: a cut would take the rest of it, so none is
// made.  A pipe is no regular file at all.
TEST_F(OutputFileTest, StandardOutputThatIsNoFileToCut) {
  const int fd = ::open(path().c_str(), O_WRONLY);
  {
    const std::unique_ptr<OutputFileSink> sink = OutputFileSink::of_standard_output(fd);
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(sink->hold());
    ASSERT_TRUE(sink->write("KE", 2));
    sink->cancel();
  }
  ::close(fd);
  EXPECT_EQ(bytes(), "KEpt\r\n");
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  EXPECT_EQ(OutputFileSink::of_standard_output(pipe_ends[1]), nullptr);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// The console and the output file hold a record each when the signal
// comes: both are cut back.
TEST_F(OutputFileTest, EndingSignalCutsBothHeldRecords) {
  const std::string console = dir_ + "/console";
  std::ofstream(console, std::ios::binary) << kKept;
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGTERM, SIG_DFL);
    const int console_fd = ::open(console.c_str(), O_WRONLY | O_APPEND);
    const std::unique_ptr<OutputFileSink> standard_output =
        OutputFileSink::of_standard_output(console_fd);
    OutputFileSink file(open_output());
    if (!standard_output || !standard_output->hold() || !standard_output->write("one", 3) ||
        !file.hold() || !file.write("two", 3)) {
      ::_exit(1);
    }
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(bytes(), kKept);
  std::ifstream in(console, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kKept);
}

}  // namespace
}  // namespace tolvane

#endif  // !_WIN32

// A fresh, empty directory for a test's files, on POSIX and Windows alike.
#ifndef TOLVANE_TESTING_SCRATCH_DIR_H_
#define TOLVANE_TESTING_SCRATCH_DIR_H_

#if !defined(_WIN32)
#include <stdlib.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tolvane::testing {

// Creates a new directory whose name begins with `prefix` and returns its
// path.  On POSIX it lies in the test's temporary directory.  On Windows it
// lies in the current directory (the build tree, where ctest runs the
// tests): there it shares the drive with the current directory, so that a
// relative path to it exists.
inline std::string make_scratch_dir(const std::string& prefix) {
#if defined(_WIN32)
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir =
        std::filesystem::current_path() / (prefix + std::to_string(random() % 1000000000));
    std::error_code error;
    if (std::filesystem::create_directory(dir, error)) return dir.string();
  }
  throw std::runtime_error("no scratch directory");
#else
  std::string name = ::testing::TempDir() + prefix + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return name;
#endif
}

// A fresh directory per test, removed afterwards, with its files by name.
class ScratchFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = make_scratch_dir("tolvane_files_"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  void write_file(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  std::string file_bytes(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir_;
};

}  // namespace tolvane::testing

#endif  // TOLVANE_TESTING_SCRATCH_DIR_H_

// Splitting a DOS path into drive, directory, base name and extension,
// byte by byte (no double-byte awareness), and deriving the output name.
#ifndef TOLVANE_IO_PATH_H_
#define TOLVANE_IO_PATH_H_

#include <string>
#include <string_view>

namespace tolvane {

struct PathParts {
  std::string drive;      // "C:" when the second byte is ':', else empty
  std::string directory;  // up to and including the last '\' or '/'
  std::string base;       // up to, not including, the last '.'
  std::string extension;  // from the last '.' on, or empty
};

PathParts split_path(std::string_view path);
std::string join_path(const PathParts& parts);

// The output name used with -F and no name: drive, directory, the base name
// cut to 8 bytes, and ".jsonl" (JSON Lines), ".vf" (virtual format) or ".j&p".
std::string derive_output_name(std::string_view log_name, bool virtual_format,
                               bool json = false);

}  // namespace tolvane

#endif  // TOLVANE_IO_PATH_H_

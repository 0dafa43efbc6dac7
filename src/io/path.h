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
// The cut never splits a character: it backs up to the last whole one in
// the system's encoding of names (whole_character_cut, os/files.h).
std::string derive_output_name(std::string_view log_name, bool virtual_format,
                               bool json = false);

// True when `name` stands for an open descriptor rather than for a file:
// /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N.  No
// output name is derived from one, whatever it points to (/dev/stdin.j&p
// would land in /dev).
bool names_descriptor(std::string_view name);

}  // namespace tolvane

#endif  // TOLVANE_IO_PATH_H_

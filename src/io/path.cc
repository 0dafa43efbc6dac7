#include "io/path.h"

#include "os/files.h"
#include "text/ascii.h"

namespace tolvane {

namespace {

constexpr std::size_t kBaseNameLimit = 8;  // the DOS 8.3 base name

// A drive is a letter and ':' in front; any byte before ':' counts, since
// names are taken byte by byte.
std::size_t drive_length(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

}  // namespace

PathParts split_path(std::string_view path) {
  PathParts parts;
  const std::size_t drive = drive_length(path);
  parts.drive = path.substr(0, drive);
  path.remove_prefix(drive);

  // Bytes are not paired into double-byte characters, so a trail byte 0x5C
  // counts as a backslash here.
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t directory = slash == std::string_view::npos ? 0 : slash + 1;
  parts.directory = path.substr(0, directory);
  path.remove_prefix(directory);

  const std::size_t dot = path.rfind('.');
  parts.base = path.substr(0, dot);
  if (dot != std::string_view::npos) parts.extension = path.substr(dot);
  return parts;
}

std::string join_path(const PathParts& parts) {
  return parts.drive + parts.directory + parts.base + parts.extension;
}

std::string derive_output_name(std::string_view log_name, bool virtual_format, bool json) {
  PathParts parts = split_path(log_name);
  parts.base.resize(whole_character_cut(parts.base, kBaseNameLimit));
  parts.extension = json ? ".jsonl" : virtual_format ? ".vf" : ".j&p";
  return join_path(parts);
}

bool names_descriptor(std::string_view name) {
  for (std::string_view device : {"/dev/stdin", "/dev/stdout", "/dev/stderr"}) {
    if (name == device) return true;
  }
  for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!name.starts_with(folder) || name.size() == folder.size()) continue;
    name.remove_prefix(folder.size());
    for (char c : name) {
      if (!is_ascii_digit(c)) return false;
    }
    return true;
  }
  return false;
}

}  // namespace tolvane

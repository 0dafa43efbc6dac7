// A temporary file that no other program can open by name and that goes
// away with the process, for bytes that do not fit in memory.
#ifndef TOLVANE_OS_TEMP_FILE_H_
#define TOLVANE_OS_TEMP_FILE_H_

#include <cstddef>
#include <memory>
#include <string>

#include "os/byte_source.h"

namespace tolvane {

class TempFile {
 public:
  // Creates an empty one in `folder`.  Returns null when it cannot.  On
  // POSIX the file is unlinked at once (or never named, with O_TMPFILE);
  // on Windows it is deleted when its handle closes, also when the
  // process dies.
  static std::unique_ptr<TempFile> create(const std::string& folder);

  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Writes all `size` bytes at `offset`; false when any of them failed.
  bool write_at(Position offset, const char* data, std::size_t size);
  // Reads exactly `size` bytes from `offset`; false when it cannot.
  bool read_at(Position offset, char* data, std::size_t size);
  // Gives the file's space back: it is empty afterwards.
  bool clear();

 private:
  explicit TempFile(void* handle) : handle_(handle) {}
  void* handle_;  // the descriptor on POSIX, the HANDLE on Windows
};

// Where temporary files go: $TMPDIR, or /tmp without it, on POSIX; the
// system's temporary folder on Windows (GetTempPath: TMP, TEMP or the
// user's profile).
std::string temporary_folder();

}  // namespace tolvane

#endif  // TOLVANE_OS_TEMP_FILE_H_

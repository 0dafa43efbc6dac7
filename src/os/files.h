// Files on disk: opening the run's files, and telling what a name or an
// open file is.
#ifndef TOLVANE_OS_FILES_H_
#define TOLVANE_OS_FILES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "os/output_file.h"

namespace tolvane {

// Opens the capture log for reading only.  Returns null when it cannot be
// opened (a directory cannot); failure_reason() then tells why.
std::unique_ptr<FileSource> open_log(const char* path);

// Opens (or creates) the output file for appending.  Returns null on
// failure; failure_reason() then tells why.
std::unique_ptr<OutputFileSink> open_append(const char* path);

// True when the two open files are one file on disk, however they were
// named (links included): the same device and inode on POSIX, the same
// volume serial number and file index on Windows.
bool is_same_file(int fd_a, int fd_b);
bool is_same_file(const FileSource& log, const FdSink& output);

// True when `path` names an existing file that is not a directory.
bool names_existing_file(const char* path);

// True when `path` names an existing directory.
bool names_directory(const char* path);

// The system's words for why the last call that failed in this thread
// failed ("No such file or directory", "Is a directory", "Permission
// denied"), without a line end.  Read at once after the failure, before
// another call can change it.
std::string failure_reason();

// The system's words for the error `error` (errno on POSIX, a Win32 error
// code on Windows), as failure_reason gives them.
std::string reason_of(int error);

// The error of the last call that failed in this thread, to keep for
// reason_of.
int last_failure();

// Where a file name may be cut at or before `limit` bytes without cutting
// a character in two: on POSIX a name that is valid UTF-8 is cut in front
// of the character that the limit falls in, any other name at the limit;
// on Windows a name in the ANSI code page is cut in front of a double-byte
// character that the limit falls in.
std::size_t whole_character_cut(std::string_view name, std::size_t limit);

}  // namespace tolvane

#endif  // TOLVANE_OS_FILES_H_

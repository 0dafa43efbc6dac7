// Opening the run's files.
#ifndef TOLVANE_PLATFORM_FILES_H_
#define TOLVANE_PLATFORM_FILES_H_

#include <memory>

#include "platform/byte_sink.h"
#include "platform/byte_source.h"

namespace tolvane {

// Opens the capture log for reading only.  Returns null when it cannot be
// opened (a directory cannot).
std::unique_ptr<FileSource> open_log(const char* path);

// Opens (or creates) the output file for appending.  Returns null on failure.
std::unique_ptr<FdSink> open_append(const char* path);

// True when the two open files are one file on disk, however they were
// named (links included).
bool is_same_file(const FileSource& log, const FdSink& output);

// True when `path` names an existing file that is not a directory.
bool names_existing_file(const char* path);

// True when `argument`, which begins with "/", reads as a path from the
// root rather than as an option: it names an existing file that is not a
// directory, or its first component names an existing directory.  So
// "/tmp/typo.log" and "/tmp" are paths, "/A" and "/Fout.txt" are not;
// "/" alone is no path.
bool slash_argument_is_path(const char* argument);

// The descriptors of standard output and standard error.
int standard_output_fd();
int standard_error_fd();

// Sets standard output and standard error up for the program's own CR LF
// line ends: on Windows they are put in binary mode, so that the C runtime
// does not add a second CR in front of each LF.  Nothing to do on POSIX.
// Called once from main, before anything is written.
void prepare_standard_streams();

}  // namespace tolvane

#endif  // TOLVANE_PLATFORM_FILES_H_

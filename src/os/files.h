// Opening the run's files.
#ifndef TOLVANE_OS_FILES_H_
#define TOLVANE_OS_FILES_H_

#include <memory>

#include "os/byte_sink.h"
#include "os/byte_source.h"
#include "os/output_file.h"

namespace tolvane {

// Opens the capture log for reading only.  Returns null when it cannot be
// opened (a directory cannot).
std::unique_ptr<FileSource> open_log(const char* path);

// Opens (or creates) the output file for appending.  Returns null on failure.
std::unique_ptr<OutputFileSink> open_append(const char* path);

// True when the two open files are one file on disk, however they were
// named (links included).
bool is_same_file(const FileSource& log, const FdSink& output);
bool is_same_file(int fd_a, int fd_b);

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

// True when `fd` is a terminal (on Windows: a console).
bool is_terminal(int fd);

// A write to a pipe whose reader went away then fails with EPIPE instead
// of ending the process, so that a run can go on without its console.
void ignore_broken_pipe_signal();

// A write beyond the file size limit (ulimit -f) then fails with EFBIG
// instead of ending the process, so that the output file is cut back to
// its last whole record and the run says what failed.
void ignore_file_size_signal();

}  // namespace tolvane

#endif  // TOLVANE_OS_FILES_H_

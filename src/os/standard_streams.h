// The standard descriptors that the shell hands the program: their
// numbers, their mode, closed ones, and a standard output that is the
// capture log itself.
#ifndef TOLVANE_OS_STANDARD_STREAMS_H_
#define TOLVANE_OS_STANDARD_STREAMS_H_

#include "os/byte_source.h"

namespace tolvane {

// The descriptors of standard output and standard error.
int standard_output_fd();
int standard_error_fd();

// Opens the null device, for reading only, on each of descriptors 0, 1
// and 2 that is closed.  Called first thing in main: a file opened later
// would otherwise take the lowest free number, so that the log or the
// output file became "standard output" and the console's records landed
// in the output file.  A write to a standard output set up this way
// fails, as a write to a closed one does.  Each such descriptor is marked
// close-on-exec, which no descriptor handed over by exec can be: that
// mark tells later that it was closed when the run began.
//
// Nothing to do on Windows: the C runtime keeps descriptors 0 to 2 for
// the standard handles whether the process was given them or not, so a
// file opened later never gets one of these numbers, and a write to a
// missing handle fails.
void guard_standard_descriptors();

// True when `path` names, through its links, one of descriptors 0 to 2
// (/dev/stdin, /dev/stdout, /dev/fd/N, /proc/self/fd/N) and that
// descriptor was closed when the run began: the null device standing in
// for it is no file the user meant, and opening it must fail.  Always
// false on Windows, where no such name exists.
bool names_closed_standard_descriptor(const char* path);

// Sets standard output and standard error up for the program's own CR LF
// line ends: on Windows they are put in binary mode, so that the C runtime
// does not add a second CR in front of each LF.  Nothing to do on POSIX.
// Called once from main, before anything is written.
void prepare_standard_streams();

// True when standard output is the capture log itself, a file on disk
// (is_same_file).  Writing the console there would change the log while
// it is read; a terminal or a pipe read as the log is not changed by what
// is written to it.
bool is_standard_output(const FileSource& log);

}  // namespace tolvane

#endif  // TOLVANE_OS_STANDARD_STREAMS_H_

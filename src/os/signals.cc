/*
 * Sets SIGPIPE and SIGXFSZ to ignored for the whole process on POSIX; on Windows the same calls do
 * nothing.
 */
#include "os/signals.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace tolvane {

#if defined(_WIN32)

void ignore_broken_pipe_signal() {}

bool has_broken_pipe_signal() { return false; }

void ignore_file_size_signal() {}

#else  // POSIX

void ignore_broken_pipe_signal() { ::signal(SIGPIPE, SIG_IGN); }

bool has_broken_pipe_signal() { return true; }

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

#endif

}  // namespace tolvane

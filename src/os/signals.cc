#include "os/signals.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace tolvane {

#if defined(_WIN32)

void ignore_broken_pipe_signal() {}

bool has_broken_pipe_signal() { return false; }

#else  // POSIX

void ignore_broken_pipe_signal() { ::signal(SIGPIPE, SIG_IGN); }

bool has_broken_pipe_signal() { return true; }

#endif

}  // namespace tolvane

// The signal that a write to a pipe whose reader went away raises.
#ifndef TOLVANE_OS_SIGNALS_H_
#define TOLVANE_OS_SIGNALS_H_

namespace tolvane {

// A write to a pipe whose reader went away then fails with EPIPE instead
// of ending the process, so that a run can go on without its console.
// Nothing to do on Windows, which has no such signal.
void ignore_broken_pipe_signal();

// False on Windows: there a write to a closed pipe fails with an error of
// its own, and no signal ever ends the run.
bool has_broken_pipe_signal();

}  // namespace tolvane

#endif  // TOLVANE_OS_SIGNALS_H_

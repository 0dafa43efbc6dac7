// The signals that a write to a pipe whose reader went away and a write
// beyond the file size limit raise.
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

// A write beyond the file size limit then fails with EFBIG instead of
// ending the process, so that the record it cut is cut back and the
// failure is reported.  Nothing to do on Windows.
void ignore_file_size_signal();

}  // namespace tolvane

#endif  // TOLVANE_OS_SIGNALS_H_

// An I/O failure that ends the run: thrown where it happens, caught where
// the run is framed, so that no step goes on after a lost write or read.
#ifndef TOLVANE_PLATFORM_IO_FAILURE_H_
#define TOLVANE_PLATFORM_IO_FAILURE_H_

namespace tolvane {

enum class IoFailure {
  kConsoleWrite,  // standard output refused a write or took only part of it
  kConsoleClosed,  // the reader of standard output went away (a closed pipe)
  kFileWrite,     // the output file did
  kLogRead,       // reading or seeking the capture log failed
};

struct IoError {
  IoFailure failure;
};

}  // namespace tolvane

#endif  // TOLVANE_PLATFORM_IO_FAILURE_H_

// The Win32 handle behind a C runtime descriptor, for the calls that take
// handles (reads, writes, locks, file identity, console modes).
#ifndef TOLVANE_OS_OS_HANDLE_H_
#define TOLVANE_OS_OS_HANDLE_H_

#if defined(_WIN32)

#include <io.h>
#include <windows.h>

namespace tolvane {

// INVALID_HANDLE_VALUE for a descriptor that is not open; a negative one
// is not even handed to the runtime, whose check of it may end the process.
inline HANDLE handle_of(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace tolvane

#endif  // _WIN32

#endif  // TOLVANE_OS_OS_HANDLE_H_

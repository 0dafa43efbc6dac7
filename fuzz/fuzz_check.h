// What a fuzz target does when a property it checks does not hold: say
// which, and abort, so that libFuzzer keeps the input and the replay test
// fails.
#ifndef TOLVANE_FUZZ_FUZZ_CHECK_H_
#define TOLVANE_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

namespace tolvane::fuzz {

inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", property);
  std::abort();
}

}  // namespace tolvane::fuzz

#endif  // TOLVANE_FUZZ_FUZZ_CHECK_H_

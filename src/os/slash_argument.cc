#include "os/slash_argument.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "os/files.h"

namespace tolvane {

bool slash_argument_is_path(const char* argument) {
  if (names_existing_file(argument)) return true;
  // The first component, with its "/": up to the next "/" or the end.
  const char* slash = std::strchr(argument + 1, '/');
  const std::size_t length =
      slash != nullptr ? static_cast<std::size_t>(slash - argument) : std::strlen(argument);
  if (length < 2) return false;
  return names_directory(std::string(argument, length).c_str());
}

bool slash_argument_names_log(const char* argument) {
#if defined(_WIN32)
  (void)argument;
  return false;
#else
  return slash_argument_is_path(argument);
#endif
}

}  // namespace tolvane

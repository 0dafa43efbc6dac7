// An argument that begins with "/": a switch on DOS and Windows, where
// options are written so, but on POSIX possibly a path from the root.
#ifndef TOLVANE_OS_SLASH_ARGUMENT_H_
#define TOLVANE_OS_SLASH_ARGUMENT_H_

namespace tolvane {

// True when `argument`, which begins with "/", reads as a path from the
// root rather than as an option: it names an existing file that is not a
// directory, or its first component names an existing directory.  So
// "/tmp/typo.log" and "/tmp" are paths, "/A" and "/Fout.txt" are not;
// "/" alone is no path.
bool slash_argument_is_path(const char* argument);

// The rule of the system the program is built for: on POSIX an argument
// that reads as a path (slash_argument_is_path) names the capture log; on
// Windows every such argument is an option.
bool slash_argument_names_log(const char* argument);

}  // namespace tolvane

#endif  // TOLVANE_OS_SLASH_ARGUMENT_H_

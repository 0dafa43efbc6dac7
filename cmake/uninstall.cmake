# Removes an installation of tolvane by the record it left in its prefix
# (install_record.cmake tells the record):
#   cmake -D PREFIX=/usr/local [-D DESTDIR=/staging] [-D DATADIR=share] \
#         -P cmake/uninstall.cmake
# DESTDIR may come from the environment instead, as for an install.
# `make uninstall` and the build tree's target `uninstall` run it.
#
# A file is removed only while it is as the installation wrote it, and
# never while a Debian package owns it (with no DESTDIR, when dpkg-query
# is there); then the record; then, deepest first, each folder that the
# installation made, when it is empty.  Anything kept is named, with why.
include(${CMAKE_CURRENT_LIST_DIR}/install_record.cmake)

if(NOT DEFINED PREFIX OR PREFIX STREQUAL "")
  message(FATAL_ERROR "usage: cmake -D PREFIX=<prefix> [-D DESTDIR=<dir>] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT DEFINED DESTDIR)
  set(DESTDIR "$ENV{DESTDIR}")
endif()
if(NOT DEFINED DATADIR)
  set(DATADIR share)
endif()
string(REGEX REPLACE "(.)/+$" "\\1" PREFIX "${PREFIX}")
set(root "${DESTDIR}${PREFIX}")
set(record "${DATADIR}/${tolvane_record_name}")

if(NOT EXISTS "${root}/${record}")
  message(FATAL_ERROR "No installation of tolvane is recorded in ${root}: there is no "
                      "${record}.  Nothing was removed.  Give the prefix (and DESTDIR) "
                      "that the installation was made with.")
endif()
tolvane_read_record("${root}/${record}" files dirs)

# The package that owns <path>, by dpkg's database, or "".
if(DESTDIR STREQUAL "")
  find_program(TOLVANE_DPKG_QUERY dpkg-query)
endif()
function(tolvane_package_owner path result_var)
  set(owner "")
  if(TOLVANE_DPKG_QUERY)
    execute_process(COMMAND "${TOLVANE_DPKG_QUERY}" -S "${path}"
                    OUTPUT_VARIABLE out RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0)
      string(REPLACE "\n" ";" lines "${out}")
      foreach(line IN LISTS lines)
        string(LENGTH "${line}" line_length)
        string(LENGTH ": ${path}" tail_length)
        if(line_length GREATER tail_length)
          math(EXPR at "${line_length} - ${tail_length}")
          string(SUBSTRING "${line}" ${at} -1 tail)
          if(tail STREQUAL ": ${path}")
            string(SUBSTRING "${line}" 0 ${at} owner)
          endif()
        endif()
      endforeach()
    endif()
  endif()
  set(${result_var} "${owner}" PARENT_SCOPE)
endfunction()

set(removed 0)
set(kept 0)
foreach(item IN LISTS files)
  string(REGEX MATCH "^([^ ]+) (.+)$" _ "${item}")
  set(sha256 "${CMAKE_MATCH_1}")
  set(path "${CMAKE_MATCH_2}")
  set(full "${root}/${path}")
  if(NOT EXISTS "${full}" AND NOT IS_SYMLINK "${full}")
    continue()
  endif()
  tolvane_file_is_recorded("${root}" "${path}" "${sha256}" same)
  if(NOT same)
    message(STATUS "Keeping: ${full} (not as the installation wrote it)")
    math(EXPR kept "${kept} + 1")
    continue()
  endif()
  tolvane_package_owner("${full}" owner)
  if(NOT owner STREQUAL "")
    message(STATUS "Keeping: ${full} (the package ${owner} owns it)")
    math(EXPR kept "${kept} + 1")
    continue()
  endif()
  message(STATUS "Removing: ${full}")
  file(REMOVE "${full}")
  math(EXPR removed "${removed} + 1")
endforeach()
file(REMOVE "${root}/${record}")

# A folder sorts after every folder above it: in descending order each
# comes before its parent.
list(SORT dirs ORDER DESCENDING)
foreach(dir IN LISTS dirs)
  set(full "${root}/${dir}")
  if(IS_DIRECTORY "${full}" AND NOT IS_SYMLINK "${full}")
    file(GLOB entries LIST_DIRECTORIES true "${full}/*")
    if(entries STREQUAL "")
      file(REMOVE_RECURSE "${full}")
    endif()
  endif()
endforeach()

if(kept GREATER 0)
  message(STATUS "Removed ${removed} files of tolvane from ${root}; kept the ${kept} named above")
else()
  message(STATUS "Removed ${removed} files of tolvane from ${root}")
endif()

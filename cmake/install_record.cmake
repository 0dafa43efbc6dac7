# The record of an installation, which lets an uninstall remove what that
# installation wrote and nothing else.  It is kept in the prefix itself,
# share/tolvane/installed-files, so that it stays with the files it tells
# of whatever build tree wrote them (install_manifest.txt in a build tree
# holds only the last install from it, and `make package` rewrites it).
# Each line is one file, with the SHA-256 of its content as installed, or
# one folder that the installation made, relative to the prefix:
#   file 1f3a...e9  bin/tolvane
#   dir share/tolvane/viewer
# A file whose content has changed since (edited, or written over by a
# package or another installation) is no longer the installation's own.
#
# The install scripts that include this file set no policies of their
# own.
cmake_policy(VERSION 3.25)

# Included by the install rules (tolvane_record_begin before the first,
# tolvane_record_end after the last) and by uninstall.cmake.

# The record's place under the installation's data folder (share).
set(tolvane_record_name tolvane/installed-files)
set(tolvane_record_header
    "# What the installation of tolvane into this prefix wrote and made; `make uninstall` reads it.")

# The files and folders of a record: "<sha256> <path>" items in
# <files_var>, paths in <dirs_var>; empty lists when there is no record.
function(tolvane_read_record record files_var dirs_var)
  set(files "")
  set(dirs "")
  if(EXISTS "${record}")
    file(STRINGS "${record}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^file ([0-9a-f]+)  (.+)$")
        list(APPEND files "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
      elseif(line MATCHES "^dir (.+)$")
        list(APPEND dirs "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${files_var} "${files}" PARENT_SCOPE)
  set(${dirs_var} "${dirs}" PARENT_SCOPE)
endfunction()

# Whether <root>/<path> is still the file that the record's <sha256> tells
# of: a regular file (not a link, not a folder) with that content.
function(tolvane_file_is_recorded root path sha256 result_var)
  set(full "${root}/${path}")
  set(same FALSE)
  if(EXISTS "${full}" AND NOT IS_SYMLINK "${full}" AND NOT IS_DIRECTORY "${full}")
    file(SHA256 "${full}" now)
    if(now STREQUAL sha256)
      set(same TRUE)
    endif()
  endif()
  set(${result_var} ${same} PARENT_SCOPE)
endfunction()

# Before the first install rule.  Notes which folders under the prefix
# exist already: every folder from the prefix down to each destination
# that the install rules write into.  A folder that an earlier
# installation made, by its record, still counts as made by this one.
# Sets, for tolvane_record_end, tolvane_record_checked_dirs (the folders
# looked at) and tolvane_record_kept_dirs (those of them that are not the
# installation's own).
macro(tolvane_record_begin root record)
  tolvane_read_record("${root}/${record}" tolvane_record_old_files tolvane_record_old_dirs)
  set(tolvane_record_checked_dirs "")
  set(tolvane_record_kept_dirs "")
  foreach(destination IN ITEMS ${ARGN})
    set(dir "${destination}")
    while(NOT dir STREQUAL "" AND NOT dir STREQUAL ".")
      list(APPEND tolvane_record_checked_dirs "${dir}")
      if(IS_DIRECTORY "${root}/${dir}" AND NOT dir IN_LIST tolvane_record_old_dirs)
        list(APPEND tolvane_record_kept_dirs "${dir}")
      endif()
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endforeach()
endmacro()

# After the last install rule: writes the record, from the files that
# this installation wrote (CMAKE_INSTALL_MANIFEST_FILES, whose paths lack
# DESTDIR) as they are now, stripped or not.  A folder above one of them was made by it unless it
# was there before; a folder that tolvane_record_begin did not look at
# (one below a destination) was made when its parent was.  What an
# earlier installation recorded and this one did not write again is kept
# in the record while it is still as that one wrote it.
function(tolvane_record_end destdir prefix record)
  set(root "${destdir}${prefix}")
  set(written "")
  set(lines "")
  set(made_dirs "")
  string(LENGTH "${prefix}/" prefix_length)
  foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(SUBSTRING "${installed}" 0 ${prefix_length} head)
    string(SUBSTRING "${installed}" ${prefix_length} -1 path)
    if(NOT head STREQUAL "${prefix}/" OR IS_DIRECTORY "${root}/${path}" OR path IN_LIST written)
      continue()
    endif()
    list(APPEND written "${path}")
    file(SHA256 "${root}/${path}" sha256)
    list(APPEND lines "file ${sha256}  ${path}")
    # The folders above it, from the top down.
    string(REPLACE "/" ";" parts "${path}")
    list(POP_BACK parts)
    set(dir "")
    set(made FALSE)
    foreach(part IN LISTS parts)
      if(dir STREQUAL "")
        set(dir "${part}")
      else()
        string(APPEND dir "/${part}")
      endif()
      if(dir IN_LIST tolvane_record_kept_dirs)
        set(made FALSE)
      elseif(dir IN_LIST tolvane_record_checked_dirs)
        set(made TRUE)
      endif()
      # Otherwise a folder below a destination: made when its parent was.
      if(made)
        list(APPEND made_dirs "${dir}")
      endif()
    endforeach()
  endforeach()
  foreach(item IN LISTS tolvane_record_old_files)
    string(REGEX MATCH "^([^ ]+) (.+)$" _ "${item}")
    set(sha256 "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    if(NOT path IN_LIST written)
      tolvane_file_is_recorded("${root}" "${path}" "${sha256}" same)
      if(same)
        list(APPEND lines "file ${sha256}  ${path}")
      endif()
    endif()
  endforeach()
  foreach(dir IN LISTS tolvane_record_old_dirs)
    if(IS_DIRECTORY "${root}/${dir}")
      list(APPEND made_dirs "${dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES made_dirs)
  list(SORT made_dirs)
  foreach(dir IN LISTS made_dirs)
    list(APPEND lines "dir ${dir}")
  endforeach()
  list(JOIN lines "\n" text)
  file(WRITE "${root}/${record}" "${tolvane_record_header}\n${text}\n")
endfunction()

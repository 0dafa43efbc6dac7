# Fails when a file under src/ includes a layer above its own.  The layers,
# bottom up: text < os < io < output < scan < cli; each may include its own
# and those below it; text/, at the bottom, includes only the standard
# library.  testing/ (the tests' helpers) may include anything; a test
# (*_test.cc) may include what its layer may, and testing/; no other file
# may include testing/.
#
#   cmake -DSOURCE_DIR=<dir holding the layer folders> -P check_layers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P check_layers.cmake")
endif()

set(layers text os io output scan cli)

file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc)
if(NOT files)
  message(FATAL_ERROR "no sources in ${SOURCE_DIR}")
endif()
list(SORT files)
set(violations 0)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer "${file}")
  if(layer STREQUAL "testing")
    continue()
  endif()
  list(FIND layers ${layer} level)
  if(level LESS 0)
    message(SEND_ERROR "${file}: ${layer}/ is no layer (${layers})")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  string(REGEX MATCH "_test\\.cc$" is_test "${file}")
  if(layer STREQUAL "text" AND NOT is_test)
    # The standard library's headers have no ".h" and no folder.
    file(STRINGS ${SOURCE_DIR}/${file} system_includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]*[./][^>]*>")
    foreach(line IN LISTS system_includes)
      message(SEND_ERROR "${file}: ${line}: text/ includes only the standard library")
      math(EXPR violations "${violations} + 1")
    endforeach()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(target STREQUAL "testing")
      if(NOT is_test)
        message(SEND_ERROR "${file} includes ${included}: only tests may use testing/")
        math(EXPR violations "${violations} + 1")
      endif()
      continue()
    endif()
    list(FIND layers "${target}" target_level)
    if(target_level GREATER level)
      message(SEND_ERROR "${file} includes ${included}: ${target}/ is above ${layer}/")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layers")
endif()

cmake_minimum_required(VERSION 3.25)
# The layer check against small source trees, one spelling of an upward include each: every one
# must be refused with the folders it names, and the tree of downward includes must pass.
#   cmake -DCHECK=tests/layering.cmake -DTREES=tests/data/layering -P tests/layering_test.cmake
# A case: tree;what the refusal must say ("" = the tree passes).
set(cases
  "relative_up;methods/ may not include shell/"
  "angle_brackets;methods/ may not include shell/"
  "through_own_folder;methods/ may not include shell/"
  "other_extension;methods/ may not include shell/"
  "sibling;views/ may not include reports/"
  "library_face_below;text/ may not include clearance/clearance.h"
  "outside_src;includes a file outside src/"
  "downward;")
set(failures "")
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  list(GET cases ${i} tree)
  math(EXPR j "${i} + 1")
  list(GET cases ${j} expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${TREES}/${tree} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      string(APPEND failures "${tree}: refused a tree of downward includes:\n${err}\n")
    endif()
  elseif(rc EQUAL 0)
    string(APPEND failures "${tree}: passed, but must say \"${expected}\"\n")
  else()
    # CMake wraps the text of a message; the words are what counts.
    string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "${tree}: refused without \"${expected}\":\n${err}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()

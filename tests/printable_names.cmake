cmake_minimum_required(VERSION 3.25)
# Every parameterised test prints its case by name: a case shown as the bytes of its record
# ("72-byte object <DE-E5 ...>") says nothing in a failure report.
#   cmake "-DPROGRAMS=a;b" -P tests/printable_names.cmake
set(failures "")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${program} --gtest_list_tests RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(APPEND failures "${program} --gtest_list_tests failed: ${err}\n")
    continue()
  endif()
  string(REGEX MATCHALL "[^\n]*[0-9]+-byte object[^\n]*" unprintable "${out}")
  foreach(line IN LISTS unprintable)
    string(APPEND failures "${program}: ${line}\n")
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "parameterised tests without a printable case:\n${failures}")
endif()

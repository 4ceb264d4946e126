# R CMD build and R CMD check --no-manual of the R package; fails on an error or a warning.
#   cmake -DR=R -DSOURCE=<package copy> -DWORK=<folder> -DCFLAGS=... -DLIBS=... -P check_package.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{CLEARANCE_CFLAGS} "${CFLAGS}")
set(ENV{CLEARANCE_LIBS} "${LIBS}")
execute_process(COMMAND ${R} CMD build --no-build-vignettes ${SOURCE} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "R CMD build failed:\n${out}\n${err}")
endif()
file(GLOB tarball ${WORK}/clearance_*.tar.gz)
execute_process(COMMAND ${R} CMD check --no-manual ${tarball} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0 OR out MATCHES "WARNING|ERROR")
  file(GLOB logs ${WORK}/clearance.Rcheck/00install.out ${WORK}/clearance.Rcheck/tests/*.Rout.fail)
  foreach(log IN LISTS logs)
    file(READ ${log} text)
    message("${log}:\n${text}")
  endforeach()
  message(FATAL_ERROR "R CMD check found problems:\n${err}")
endif()

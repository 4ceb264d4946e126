# The Debian package's declared dependencies, read from the configuration CPack is given: a desktop
# program needs the Qt platform plugins, which no library check finds, so they must be named.
# Usage: cmake -DBUILD_DIR=... -DWITH_GUI=0|1 -P package_dependencies_test.cmake
include(${BUILD_DIR}/CPackConfig.cmake)
if(NOT CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  message(FATAL_ERROR "the package does not take its library dependencies from dpkg-shlibdeps")
endif()
if(WITH_GUI)
  string(REPLACE "," ";" depends "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
  set(found 0)
  foreach(dep IN LISTS depends)
    string(STRIP "${dep}" dep)
    if(dep MATCHES "^qt6-qpa-plugins( |$)")
      set(found 1)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the package does not depend on qt6-qpa-plugins (Depends: '${CPACK_DEBIAN_PACKAGE_DEPENDS}'): "
                        "installed without recommended packages, clearance-gui could not open a window")
  endif()
endif()

# Installs the library for other projects: the headers of include/clearance/, the static libraries
# of its layers, a CMake package (find_package(Clearance) gives Clearance::core) and clearance.pc
# for pkg-config, all in the Development component. Built with the program, a full install (and so
# the Debian package) leaves it out: `cmake --install <build> --component Development` installs it.
# Built as the library alone, it is what a full install installs.
include(CMakePackageConfigHelpers)
set(dev_install COMPONENT Development)
if(CLEARANCE_BUILD_PROGRAM)
  list(APPEND dev_install EXCLUDE_FROM_ALL)
endif()

set(CLEARANCE_LIBRARY_TARGETS clearance_library)
foreach(layer IN LISTS CLEARANCE_LIBRARY_LAYERS)
  list(APPEND CLEARANCE_LIBRARY_TARGETS clearance_${layer})
endforeach()
install(TARGETS ${CLEARANCE_LIBRARY_TARGETS} EXPORT ClearanceTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} ${dev_install})
install(FILES ${PROJECT_SOURCE_DIR}/include/clearance/clearance.h
              ${PROJECT_SOURCE_DIR}/include/clearance/outcome.h
              ${PROJECT_SOURCE_DIR}/include/clearance/choices.h
              ${PROJECT_BINARY_DIR}/layer_include/model/clearance/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/clearance ${dev_install})

set(CLEARANCE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Clearance)
install(EXPORT ClearanceTargets NAMESPACE Clearance:: DESTINATION ${CLEARANCE_CMAKE_DIR}
        ${dev_install})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ClearanceConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ClearanceConfig.cmake INSTALL_DESTINATION ${CLEARANCE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ClearanceConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ClearanceConfig.cmake ${PROJECT_BINARY_DIR}/ClearanceConfigVersion.cmake
        DESTINATION ${CLEARANCE_CMAKE_DIR} ${dev_install})

# pkg-config: the layers from the top down, so a single-pass linker resolves each from those after it.
set(CLEARANCE_PC_LIBS "")
set(reversed ${CLEARANCE_LIBRARY_LAYERS})
list(REVERSE reversed)
foreach(layer IN LISTS reversed)
  if(TARGET clearance_${layer})
    get_target_property(kind clearance_${layer} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      string(APPEND CLEARANCE_PC_LIBS " -lclearance_${layer}")
    endif()
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/clearance.pc.in ${PROJECT_BINARY_DIR}/clearance.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/clearance.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        ${dev_install})

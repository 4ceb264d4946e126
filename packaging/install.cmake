# Installation and the Debian package. Included at the end of the top-level CMakeLists.txt, once the
# targets exist:
#   cmake --install build --prefix /usr        (DESTDIR=... for a staging root)
#   cd build && cpack -G DEB                    (make package)

include(GNUInstallDirs)

set(CLEARANCE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS clearance RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(TARGET clearance_gui)
  # The name a desktop user types and the .desktop file starts; the build tree uses it too, so what
  # the tests and the e2e run start is what gets installed.
  set_target_properties(clearance_gui PROPERTIES OUTPUT_NAME clearance-gui)
  install(TARGETS clearance_gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CLEARANCE_PACKAGING_DIR}/clearance.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CLEARANCE_PACKAGING_DIR}/clearance.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CLEARANCE_PACKAGING_DIR}/clearance-zev.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME clearance.xml)
endif()

# Debian ships manual pages gzip-compressed; -n keeps the time stamp out, so rebuilds are identical.
find_program(CLEARANCE_GZIP gzip)
if(CLEARANCE_GZIP)
  set(clearance_man_page ${PROJECT_BINARY_DIR}/packaging/clearance.1.gz)
  add_custom_command(
    OUTPUT ${clearance_man_page}
    COMMAND ${CMAKE_COMMAND} -E copy ${CLEARANCE_PACKAGING_DIR}/clearance.1 ${PROJECT_BINARY_DIR}/packaging/clearance.1
    COMMAND ${CLEARANCE_GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/packaging/clearance.1
    DEPENDS ${CLEARANCE_PACKAGING_DIR}/clearance.1
    COMMENT "Compressing the clearance manual page"
    VERBATIM)
  add_custom_target(clearance_man_page ALL DEPENDS ${clearance_man_page})
else()
  set(clearance_man_page ${CLEARANCE_PACKAGING_DIR}/clearance.1)
endif()
install(FILES ${clearance_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.zev")

if(CLEARANCE_BUILD_TESTS)
  set(clearance_installs_gui 0)
  if(TARGET clearance_gui)
    set(clearance_installs_gui 1)
  endif()
  add_test(NAME package_dependencies
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWITH_GUI=${clearance_installs_gui}
                   -P ${PROJECT_SOURCE_DIR}/tests/package_dependencies_test.cmake)
  add_test(NAME install_into_staging_root
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install_test.sh ${PROJECT_BINARY_DIR} ${clearance_installs_gui}
                   ${PROJECT_VERSION})
endif()

# The Debian package. Library dependencies come from dpkg-shlibdeps. Qt loads its platform plugins
# at run time, so no library check finds them: the ones that do not come with libqt6gui6 are in
# qt6-qpa-plugins, which libqt6gui6 only recommends, so an install without recommended packages
# would lack them; the package depends on it. The Wayland plugin is recommended; without it a
# Wayland desktop runs the program through XWayland.
set(CLEARANCE_PACKAGE_MAINTAINER "Clearance maintainers <maintainers@clearance.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME clearance)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Clearance project")
set(CPACK_PACKAGE_CONTACT "${CLEARANCE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "milk withdrawal times of veterinary medicines")
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Clearance computes the withdrawal time for milk from one residue-depletion
study with the TTSC, TSC, SCPM and SCLR methods, runs them all under four
pre-processing variants at once, and shows, plots and prints the data and
the results. Datasets are kept as .zev text files.
.
The package holds the desktop application (clearance-gui) and the
command-line tool (clearance) for scripts and batch runs.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CLEARANCE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET clearance_gui)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, shared-mime-info, desktop-file-utils, hicolor-icon-theme")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)

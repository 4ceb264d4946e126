# The toolkit-free core, one static library a layer, each linking only the layers below it.
#
# Each layer sees only its own headers and those of the layers it links: its include folder in the
# build tree holds a link to each of its own headers and nothing else (layer_include/<layer>/<layer>/
# <header>), so an include against the order finds no file and does not compile, whatever the
# spelling ("methods/../shell/x.h" ends in a folder that holds methods/ alone). tests/layering.cmake
# checks the spellings a compiler cannot see (a source's own "../shell/x.h").
#
# The library (Clearance::core) is the layers the api layer links; the other layers make the
# program's documents, pictures and commands, and are built with the program only.
set(CLEARANCE_LIBRARY_LAYERS numerics text model dataset preprocess methods api)
set(CLEARANCE_PROGRAM_LAYERS views reports entry render shell)
set(CLEARANCE_LAYER_DEPS_numerics)
set(CLEARANCE_LAYER_DEPS_text)
set(CLEARANCE_LAYER_DEPS_model text)
set(CLEARANCE_LAYER_DEPS_dataset model text)
set(CLEARANCE_LAYER_DEPS_preprocess model)
set(CLEARANCE_LAYER_DEPS_methods numerics text model preprocess)
set(CLEARANCE_LAYER_DEPS_views methods preprocess dataset model text)
set(CLEARANCE_LAYER_DEPS_reports methods preprocess dataset model text)
set(CLEARANCE_LAYER_DEPS_entry dataset model text)
set(CLEARANCE_LAYER_DEPS_render views reports dataset model text)
set(CLEARANCE_LAYER_DEPS_api methods preprocess dataset model text)
set(CLEARANCE_LAYER_DEPS_shell api render entry reports views methods preprocess dataset model text)
# The installed headers (include/clearance/) belong to a layer too: the records' shared vocabulary
# to model, the library face to api.
set(CLEARANCE_PUBLIC_HEADERS_model outcome.h choices.h)
set(CLEARANCE_PUBLIC_HEADERS_api clearance.h)

set(CLEARANCE_LAYERS ${CLEARANCE_LIBRARY_LAYERS})
if(CLEARANCE_BUILD_PROGRAM)
  list(APPEND CLEARANCE_LAYERS ${CLEARANCE_PROGRAM_LAYERS})
endif()

configure_file(${PROJECT_SOURCE_DIR}/include/clearance/version.h.in
               ${PROJECT_BINARY_DIR}/layer_include/model/clearance/version.h @ONLY)

set(CLEARANCE_LAYER_INCLUDE ${PROJECT_BINARY_DIR}/layer_include)
# Links once made for a header that was since removed would let an include of it compile on.
file(GLOB stale_links LIST_DIRECTORIES false ${CLEARANCE_LAYER_INCLUDE}/*/*/*.h)
foreach(link IN LISTS stale_links)
  if(IS_SYMLINK ${link} AND NOT EXISTS ${link})
    file(REMOVE ${link})
  endif()
endforeach()
function(clearance_link_headers layer folder)
  foreach(header IN LISTS ARGN)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${CLEARANCE_LAYER_INCLUDE}/${layer}/${folder}/${name} SYMBOLIC)
  endforeach()
endfunction()

add_library(clearance_core INTERFACE)
foreach(layer IN LISTS CLEARANCE_LAYERS)
  file(GLOB layer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  file(GLOB layer_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.h)
  file(MAKE_DIRECTORY ${CLEARANCE_LAYER_INCLUDE}/${layer}/${layer})
  clearance_link_headers(${layer} ${layer} ${layer_headers})
  set(public_headers)
  foreach(h IN LISTS CLEARANCE_PUBLIC_HEADERS_${layer})
    list(APPEND public_headers ${PROJECT_SOURCE_DIR}/include/clearance/${h})
  endforeach()
  if(public_headers)
    file(MAKE_DIRECTORY ${CLEARANCE_LAYER_INCLUDE}/${layer}/clearance)
    clearance_link_headers(${layer} clearance ${public_headers})
  endif()
  if(layer_sources)
    add_library(clearance_${layer} STATIC ${layer_sources})
    set(scope PUBLIC)
    if(layer IN_LIST CLEARANCE_LIBRARY_LAYERS)
      # The library goes into the Python and R modules, which are shared objects.
      set_target_properties(clearance_${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  else()
    add_library(clearance_${layer} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(clearance_${layer} ${scope} $<BUILD_INTERFACE:${CLEARANCE_LAYER_INCLUDE}/${layer}>)
  if(public_headers)
    target_include_directories(clearance_${layer} ${scope} $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  endif()
  target_compile_definitions(clearance_${layer} ${scope} $<BUILD_INTERFACE:CLEARANCE_VERSION="${PROJECT_VERSION}">)
  foreach(dep IN LISTS CLEARANCE_LAYER_DEPS_${layer})
    target_link_libraries(clearance_${layer} ${scope} clearance_${dep})
  endforeach()
  target_link_libraries(clearance_core INTERFACE clearance_${layer})
endforeach()

# Residue tables from spreadsheets are read with libcsv.
find_path(CSV_INCLUDE_DIR csv.h REQUIRED)
find_library(CSV_LIBRARY csv REQUIRED)
target_include_directories(clearance_dataset PRIVATE ${CSV_INCLUDE_DIR})
target_link_libraries(clearance_dataset PUBLIC ${CSV_LIBRARY})

# The library face: what a program that calculates withdrawal times links, as Clearance::core after
# add_subdirectory and after find_package(Clearance) alike.
add_library(clearance_library INTERFACE)
target_link_libraries(clearance_library INTERFACE clearance_api)
set_target_properties(clearance_library PROPERTIES EXPORT_NAME core)
add_library(Clearance::core ALIAS clearance_library)

if(CLEARANCE_BUILD_PROGRAM)
  find_package(fmt REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(CLI11 REQUIRED)
  target_link_libraries(clearance_views PUBLIC fmt::fmt)
  target_link_libraries(clearance_reports PUBLIC fmt::fmt)
  # Files (PDF, PNG, SVG) are drawn with cairo, so neither the command-line tool nor the file
  # outputs of the desktop program need a window toolkit. The shared cairo of the distribution is
  # built with its X11 backends and would bring libX11 and xcb into every program; its static
  # archive adds only the surfaces that are used.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CAIRO REQUIRED cairo cairo-pdf cairo-svg cairo-png)
  pkg_check_modules(CAIRO_DEPS REQUIRED IMPORTED_TARGET pixman-1 fontconfig freetype2 libpng zlib)
  find_library(CAIRO_STATIC_LIBRARY NAMES libcairo.a REQUIRED)
  target_include_directories(clearance_render SYSTEM PUBLIC ${CAIRO_INCLUDE_DIRS})
  target_link_libraries(clearance_render PUBLIC ${CAIRO_STATIC_LIBRARY} PkgConfig::CAIRO_DEPS)
  # The study report names the dataset file by the SHA-256 of its bytes.
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  target_link_libraries(clearance_reports PUBLIC OpenSSL::Crypto)

  file(GLOB CLEARANCE_CLI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/cli/*.cpp)
  add_executable(clearance ${CLEARANCE_CLI_SOURCES})
  # The command and the windows are the top of the order and see every folder.
  target_include_directories(clearance PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(clearance PRIVATE clearance_core CLI11::CLI11 nlohmann_json::nlohmann_json)
endif()

include(cmake/library_package.cmake)

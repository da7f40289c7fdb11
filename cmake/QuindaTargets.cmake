# The standard library's headers that most sources read, and the toolkit's
# that most of platform/ reads. The test programs read them (with the test
# framework) through a precompiled header in every build. The libraries do
# so only where QUINDA_PRECOMPILED is on, in the sanitizer tree, which
# compiles the whole library a second time: the default build compiles each
# source with what it includes itself, as its layer checks read it.
set(QUINDA_STD_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map> <memory>
    <span> <string> <string_view> <vector>)
set(QUINDA_QT_HEADERS <QApplication> <QFont> <QFontMetrics> <QImage> <QPainter> <QString> <QWidget>)
option(QUINDA_PRECOMPILED "Read the libraries' common headers through a precompiled header" OFF)

# quinda_precompile(<target> [QT]): the target's precompiled header where
# QUINDA_PRECOMPILED is on; QT: with the toolkit's headers.
function(quinda_precompile target)
  if(NOT QUINDA_PRECOMPILED)
    return()
  endif()
  set(headers ${QUINDA_STD_HEADERS})
  if("QT" IN_LIST ARGN)
    list(APPEND headers ${QUINDA_QT_HEADERS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# One static library per folder under lib/. Sources are globbed so that new
# files need no edit of a shared list.
function(quinda_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/lib/${name}/*.cpp)
  add_library(quinda_${name} STATIC ${srcs})
  target_include_directories(quinda_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(quinda_${name} PUBLIC quinda_platform)
  quinda_precompile(quinda_${name})
endfunction()

# Every library, in link order (upper layers first).
set(QUINDA_LIBS quinda_grid quinda_raster quinda_hardcopy quinda_pgraph
    quinda_dialog quinda_graphics quinda_window)

function(quinda_link_all target)
  # The libraries call each other in both directions within the library
  # layer (the error reporter and the graphics core are used everywhere),
  # so link them as one group.
  target_link_libraries(${target} PRIVATE
    -Wl,--start-group ${QUINDA_LIBS} -Wl,--end-group quinda_resources quinda_platform)
endfunction()

# Compiles resource scripts into one resource bundle of a target: the
# generated source registers the bundle before main runs, so the target's
# program finds the resources with the platform loader. Give it the target
# that is linked last (an executable, or an OBJECT library that executables
# link), as a static library would let the linker drop the unreferenced
# bundle. Script paths are relative to the calling CMakeLists.
function(quinda_add_resources target)
  set(scripts)
  foreach(script ${ARGN})
    get_filename_component(abs ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND scripts ${abs})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND quinda_rc --bundle ${target} --output ${out} --depfile ${out}.d ${scripts}
    DEPENDS quinda_rc ${scripts}
    DEPFILE ${out}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# The names a resource script defines (`define`), as C++ constants of a
# header "resources/<script>_ids.h" that the target's sources include: the
# script and the program share one definition of each id. The header is
# written by the resource compiler into the build, again whenever the script
# changes; it belongs to the target's layer (cmake/QuindaLayers.cmake).
function(quinda_resource_header target script)
  get_filename_component(abs ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(name ${script} NAME_WE)
  # A folder of its own for each script's header, so that each header
  # belongs to the layer of its own target.
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated/${name})
  set(out ${dir}/resources/${name}_ids.h)
  # Its folder made first: Ninja makes the folders of a rule's outputs,
  # the Makefile generators do not.
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/resources
    COMMAND quinda_rc --header ${out} --depfile ${out}.d ${abs}
    DEPENDS quinda_rc ${abs}
    DEPFILE ${out}.d
    COMMENT "Naming the ids of ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PUBLIC ${dir})
  set_property(TARGET ${target} APPEND PROPERTY QUINDA_GENERATED_INCLUDES ${dir})
endfunction()

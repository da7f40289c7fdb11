# The layers of the tree and the checks that keep them: app/CMakeLists.txt
# states each layer once (quinda_layer: its folder, the layers below it and
# its targets), then quinda_check_layers adds two checks to the build:
#
# - what each layer's objects include, from the headers the compiler found
#   (cmake/check_layer.cmake). Each compile of a layer's target runs through
#   cmake/keep_depfile.sh, which keeps a copy of the dependency file the
#   compiler writes (Ninja deletes its own once it has read it) and the
#   compile itself, so paths arrive as the compiler resolved them: a
#   relative include, a "..", a doubled slash, a symbolic link or a macro
#   all end at the file itself. The copy costs nothing of the compiler;
#   reading Ninja's log from inside the build that writes it, or a second
#   preprocessing of every source, would be fragile or slow (only an object
#   whose includes are refused is preprocessed again, to name the line that
#   holds the include). Every header of a layer is compiled alone as well,
#   in a source of its own (quinda_headers_<layer>), so that a header no
#   source of its layer reads is checked against its layer too, and each
#   header is known to compile by itself;
# - what each layer's static libraries take from libraries not below them
#   (cmake/check_symbols.cmake, with nm): each layer's symbols are listed
#   once its libraries are built, then all lists are compared. This catches
#   a routine declared by hand and called, with no include at all.
#
# Each check runs as soon as what it reads is built, and every program that
# links the consumer target (the program, the tests, the tools and the
# benchmarks) links only after all of them, so a back edge stops the build
# before anything uses it. Under Ninja that is a dependency of the links
# alone, so compiles do not wait for the checks; the Makefile generators
# know the files another target makes only through that target, so there
# whatever links the consumer waits for the checks as a target.

# The checks' scripts lie beside this file.
set_property(GLOBAL PROPERTY QUINDA_LAYER_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})

# quinda_layer(<name> FOLDER <dir> [BELOW <layer>...] [TARGETS <target>...])
# A layer: the files under FOLDER belong to it (a deeper folder of another
# layer wins), its targets' objects may include only its own files and those
# of the layers BELOW it. A target's generated headers (its property
# QUINDA_GENERATED_INCLUDES: folders whose headers are among the target's
# sources) belong to the target's layer.
function(quinda_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "BELOW;TARGETS")
  set_property(GLOBAL APPEND PROPERTY QUINDA_LAYERS ${name})
  set_property(GLOBAL PROPERTY QUINDA_LAYER_${name}_FOLDER ${arg_FOLDER})
  set_property(GLOBAL PROPERTY QUINDA_LAYER_${name}_BELOW ${arg_BELOW})
  set_property(GLOBAL PROPERTY QUINDA_LAYER_${name}_TARGETS ${arg_TARGETS})
endfunction()

# The checks ask the same of every build of one tree, so a build made for
# something else (the sanitizers, the fuzzers) may leave them to the
# default one.
option(QUINDA_LAYER_CHECKS "Check what each layer includes and uses" ON)

# quinda_check_layers(<consumer>): the checks of every layer stated so far;
# whatever links <consumer> links after them.
function(quinda_check_layers consumer)
  if(NOT QUINDA_LAYER_CHECKS)
    return()
  endif()
  if(NOT CMAKE_NM)
    message(FATAL_ERROR "The layers' symbol check needs nm (CMAKE_NM), which was not found.")
  endif()
  set(dir ${PROJECT_BINARY_DIR}/layers)
  set(data ${dir}/layers.cmake)
  get_property(here GLOBAL PROPERTY QUINDA_LAYER_SCRIPTS)
  set(keeper ${here}/keep_depfile.sh)
  set(scripts ${here}/list_text.cmake ${keeper})
  get_property(layers GLOBAL PROPERTY QUINDA_LAYERS)

  # The folders of every layer, each with its layer; the headers in them,
  # each of the layer of the deepest folder holding it, spelled as its
  # layer's sources include it: a folder's from the source tree, a
  # generated one's from its folder.
  set(root_paths "")
  set(root_layers "")
  set(root_generated "")
  foreach(layer IN LISTS layers)
    get_property(folder GLOBAL PROPERTY QUINDA_LAYER_${layer}_FOLDER)
    get_property(targets GLOBAL PROPERTY QUINDA_LAYER_${layer}_TARGETS)
    set(roots_${layer} ${folder})
    list(APPEND root_paths ${folder})
    list(APPEND root_layers ${layer})
    list(APPEND root_generated 0)
    set(generated_headers_${layer} "")
    foreach(target IN LISTS targets)
      get_target_property(generated ${target} QUINDA_GENERATED_INCLUDES)
      if(NOT generated)
        continue()
      endif()
      list(APPEND roots_${layer} ${generated})
      get_target_property(sources ${target} SOURCES)
      foreach(root IN LISTS generated)
        list(APPEND root_paths ${root})
        list(APPEND root_layers ${layer})
        list(APPEND root_generated 1)
        foreach(source IN LISTS sources)
          cmake_path(IS_PREFIX root "${source}" NORMALIZE inside)
          if(inside AND source MATCHES "\\.(h|hh|hpp)$")
            list(APPEND generated_headers_${layer} ${source})
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(header_checks "")
  foreach(layer IN LISTS layers)
    get_property(folder GLOBAL PROPERTY QUINDA_LAYER_${layer}_FOLDER)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.hh ${folder}/*.hpp)
    set(units "")
    foreach(header IN LISTS headers generated_headers_${layer})
      # The layer whose folder holding the header is deepest, and the
      # spelling of the header from that folder's base.
      set(owner "")
      set(depth 0)
      set(index 0)
      foreach(root IN LISTS root_paths)
        cmake_path(IS_PREFIX root "${header}" NORMALIZE inside)
        string(LENGTH "${root}" length)
        if(inside AND length GREATER depth)
          list(GET root_layers ${index} owner)
          list(GET root_generated ${index} generated)
          set(depth ${length})
          set(base "${root}")
        endif()
        math(EXPR index "${index} + 1")
      endforeach()
      if(NOT owner STREQUAL layer)
        continue()
      endif()
      if(NOT generated)
        set(base "${PROJECT_SOURCE_DIR}")
      endif()
      cmake_path(IS_PREFIX base "${header}" NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH spelling "${base}" "${header}")
      else()
        set(spelling "${header}")
      endif()
      string(REGEX REPLACE "^/" "" unit "${spelling}")
      set(unit ${dir}/headers/${layer}/${unit}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${spelling}\"\n" @ONLY)
      list(APPEND units ${unit})
    endforeach()
    set(header_units_${layer} "${units}")
  endforeach()

  string(CONCAT content "set(QUINDA_SOURCE_DIR [==[${PROJECT_SOURCE_DIR}]==])\n"
                     "set(QUINDA_BINARY_DIR [==[${PROJECT_BINARY_DIR}]==])\n"
                     "set(QUINDA_LAYERS ${layers})\n")
  set(stamps)
  set(tables)
  set(checked)
  foreach(layer IN LISTS layers)
    get_property(below GLOBAL PROPERTY QUINDA_LAYER_${layer}_BELOW)
    get_property(targets GLOBAL PROPERTY QUINDA_LAYER_${layer}_TARGETS)
    set(objects)
    set(archives)
    set(libraries)
    set(compiled)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      if(sources)
        list(APPEND objects "$<TARGET_OBJECTS:${target}>")
        list(APPEND compiled ${target})
      endif()
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND archives "$<TARGET_FILE:${target}>")
        list(APPEND libraries ${target})
      endif()
    endforeach()
    # The layer's headers, each alone, compiled as the layer's targets
    # compile their sources; after the targets' generated headers.
    if(compiled AND header_units_${layer})
      set(headers quinda_headers_${layer})
      add_library(${headers} OBJECT ${header_units_${layer}})
      foreach(target IN LISTS compiled)
        target_include_directories(${headers} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${headers} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
        target_compile_options(${headers} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
      endforeach()
      add_dependencies(${headers} ${compiled})
      list(APPEND compiled ${headers})
      list(APPEND objects "$<TARGET_OBJECTS:${headers}>")
      list(APPEND header_checks ${headers})
    endif()
    foreach(target IN LISTS compiled)
      foreach(lang C CXX)
        get_target_property(launcher ${target} ${lang}_COMPILER_LAUNCHER)
        if(NOT launcher)
          set(launcher "")
        endif()
        set_property(TARGET ${target} PROPERTY ${lang}_COMPILER_LAUNCHER sh ${keeper} ${launcher})
      endforeach()
    endforeach()
    list(APPEND checked ${compiled})
    string(APPEND content
           "set(QUINDA_LAYER_${layer}_BELOW ${below})\n"
           "set(QUINDA_LAYER_${layer}_ROOTS [==[${roots_${layer}}]==])\n"
           "set(QUINDA_LAYER_${layer}_OBJECTS [==[${objects}]==])\n"
           "set(QUINDA_LAYER_${layer}_ARCHIVES [==[${archives}]==])\n")
    if(objects)
      set(stamp ${dir}/${layer}.includes)
      add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYERS=${data} -DLAYER=${layer} -DSTAMP=${stamp}
                -P ${here}/check_layer.cmake
        DEPENDS ${objects} ${data} ${here}/check_layer.cmake ${scripts}
        COMMENT "Checking what the objects of ${layer} include against the layers"
        VERBATIM)
      list(APPEND stamps ${stamp})
    endif()
    if(libraries)
      set(table ${dir}/${layer}.symbols)
      add_custom_command(
        OUTPUT ${table}
        BYPRODUCTS ${dir}/${layer}.nm
        COMMAND ${CMAKE_COMMAND} -DLAYERS=${data} -DNM=${CMAKE_NM} -DLAYER=${layer}
                -P ${here}/check_symbols.cmake
        DEPENDS ${libraries} ${data} ${here}/check_symbols.cmake ${scripts}
        COMMENT "Listing the symbols of ${layer}"
        VERBATIM)
      list(APPEND tables ${table})
    endif()
  endforeach()
  file(GENERATE OUTPUT ${data} CONTENT "${content}")

  set(stamp ${dir}/symbols)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYERS=${data} -DNM=${CMAKE_NM} -DSTAMP=${stamp}
            -P ${here}/check_symbols.cmake
    DEPENDS ${tables} ${here}/check_symbols.cmake ${scripts}
    COMMENT "Checking what the layers' libraries take from the layers above them"
    VERBATIM)
  list(APPEND stamps ${stamp})

  add_custom_target(quinda_layers ALL DEPENDS ${stamps})
  if(CMAKE_GENERATOR MATCHES "Ninja")
    # One graph: the links wait for the checks' files, and nothing else does.
    set_property(TARGET ${consumer} APPEND PROPERTY INTERFACE_LINK_DEPENDS ${stamps})
  else()
    # A target's rules name the files of other targets only once those are
    # built: the checks after every target whose objects they read, and
    # whatever links the consumer after the checks.
    add_dependencies(quinda_layers ${checked})
    add_dependencies(${consumer} quinda_layers)
  endif()
endfunction()

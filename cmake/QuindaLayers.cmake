# The layers of the tree and the checks that keep them: app/CMakeLists.txt
# states each layer once (quinda_layer: its folder, the layers below it and
# its targets), then quinda_check_layers adds two checks to the build:
#
# - what each layer's objects include, from the headers the compiler found
#   (cmake/check_layer.cmake). Each compile of a layer's target runs through
#   cmake/keep_depfile.sh, which keeps a copy of the dependency file the
#   compiler writes (Ninja deletes its own once it has read it), so paths
#   arrive as the compiler resolved them: a relative include, a "..", a
#   doubled slash, a symbolic link or a macro all end at the file itself.
#   The copy costs nothing of the compiler; reading Ninja's log from inside
#   the build that writes it, or a second preprocessing of every source,
#   would be fragile or slow;
# - what each layer's static libraries take from libraries not below them
#   (cmake/check_symbols.cmake, with nm): each layer's symbols are listed
#   once its libraries are built, then all lists are compared. This catches
#   a routine declared by hand and called, with no include at all.
#
# Each check runs as soon as what it reads is built, and every program that
# links the consumer target (the program, the tests, the tools and the
# benchmarks) links only after all of them, so a back edge stops the build
# before anything uses it. Compiles do not wait for the checks.

# quinda_layer(<name> FOLDER <dir> [BELOW <layer>...] [TARGETS <target>...])
# A layer: the files under FOLDER belong to it (a deeper folder of another
# layer wins), its targets' objects may include only its own files and those
# of the layers BELOW it. A target's generated headers (its property
# QUINDA_GENERATED_INCLUDES) belong to the target's layer.
function(quinda_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "BELOW;TARGETS")
  set_property(GLOBAL APPEND PROPERTY QUINDA_LAYERS ${name})
  set_property(GLOBAL PROPERTY QUINDA_LAYER_${name}_FOLDER ${arg_FOLDER})
  set_property(GLOBAL PROPERTY QUINDA_LAYER_${name}_BELOW ${arg_BELOW})
  set_property(GLOBAL PROPERTY QUINDA_LAYER_${name}_TARGETS ${arg_TARGETS})
endfunction()

# quinda_check_layers(<consumer>): the checks of every layer stated so far;
# whatever links <consumer> links after them.
function(quinda_check_layers consumer)
  if(NOT CMAKE_NM)
    message(FATAL_ERROR "The layers' symbol check needs nm (CMAKE_NM), which was not found.")
  endif()
  set(dir ${PROJECT_BINARY_DIR}/layers)
  set(data ${dir}/layers.cmake)
  set(keeper ${PROJECT_SOURCE_DIR}/cmake/keep_depfile.sh)
  get_property(layers GLOBAL PROPERTY QUINDA_LAYERS)
  string(CONCAT content "set(QUINDA_SOURCE_DIR [==[${PROJECT_SOURCE_DIR}]==])\n"
                     "set(QUINDA_BINARY_DIR [==[${PROJECT_BINARY_DIR}]==])\n"
                     "set(QUINDA_LAYERS ${layers})\n")
  set(stamps)
  set(tables)
  foreach(layer IN LISTS layers)
    get_property(folder GLOBAL PROPERTY QUINDA_LAYER_${layer}_FOLDER)
    get_property(below GLOBAL PROPERTY QUINDA_LAYER_${layer}_BELOW)
    get_property(targets GLOBAL PROPERTY QUINDA_LAYER_${layer}_TARGETS)
    set(roots ${folder})
    set(objects)
    set(archives)
    set(libraries)
    foreach(target IN LISTS targets)
      get_target_property(generated ${target} QUINDA_GENERATED_INCLUDES)
      if(generated)
        list(APPEND roots ${generated})
      endif()
      get_target_property(sources ${target} SOURCES)
      if(sources)
        foreach(lang C CXX)
          get_target_property(launcher ${target} ${lang}_COMPILER_LAUNCHER)
          if(NOT launcher)
            set(launcher "")
          endif()
          set_property(TARGET ${target} PROPERTY ${lang}_COMPILER_LAUNCHER sh ${keeper} ${launcher})
        endforeach()
        list(APPEND objects "$<TARGET_OBJECTS:${target}>")
      endif()
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND archives "$<TARGET_FILE:${target}>")
        list(APPEND libraries ${target})
      endif()
    endforeach()
    string(APPEND content
           "set(QUINDA_LAYER_${layer}_BELOW ${below})\n"
           "set(QUINDA_LAYER_${layer}_ROOTS [==[${roots}]==])\n"
           "set(QUINDA_LAYER_${layer}_OBJECTS [==[${objects}]==])\n"
           "set(QUINDA_LAYER_${layer}_ARCHIVES [==[${archives}]==])\n")
    if(objects)
      set(stamp ${dir}/${layer}.includes)
      add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYERS=${data} -DLAYER=${layer} -DSTAMP=${stamp}
                -P ${PROJECT_SOURCE_DIR}/cmake/check_layer.cmake
        DEPENDS ${objects} ${data} ${PROJECT_SOURCE_DIR}/cmake/check_layer.cmake ${PROJECT_SOURCE_DIR}/cmake/list_text.cmake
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
                -P ${PROJECT_SOURCE_DIR}/cmake/check_symbols.cmake
        DEPENDS ${libraries} ${data} ${PROJECT_SOURCE_DIR}/cmake/check_symbols.cmake ${PROJECT_SOURCE_DIR}/cmake/list_text.cmake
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
            -P ${PROJECT_SOURCE_DIR}/cmake/check_symbols.cmake
    DEPENDS ${tables} ${PROJECT_SOURCE_DIR}/cmake/check_symbols.cmake ${PROJECT_SOURCE_DIR}/cmake/list_text.cmake
    COMMENT "Checking what the layers' libraries take from the layers above them"
    VERBATIM)
  list(APPEND stamps ${stamp})

  add_custom_target(quinda_layers ALL DEPENDS ${stamps})
  set_property(TARGET ${consumer} APPEND PROPERTY INTERFACE_LINK_DEPENDS ${stamps})
endfunction()

# The include check of one layer (cmake/QuindaLayers.cmake): every header
# the compiler read for an object of the layer must lie in the layer itself,
# in a layer below it, or in no layer (the system's and the toolkit's
# headers, the toolkit's generated ones). The headers are read from the
# copy of each object's dependency file (<object>.deps) and taken as the
# files they are, symbolic links followed, so that no spelling of an include
# gets past. A header of a layer that is not below stops the build, naming
# the source, the header and the edge. The source is the one compiled: a
# header of the layer that includes upward is named by each source that
# includes it.
#
#   cmake -DLAYERS=<layers.cmake> -DLAYER=<name> -DSTAMP=<file> -P check_layer.cmake
cmake_minimum_required(VERSION 3.25)
include("${LAYERS}")

set(allowed ${LAYER} ${QUINDA_LAYER_${LAYER}_BELOW})
list(JOIN allowed ", " shown_allowed)

# A real path as the file itself: symbolic links followed, "." and ".."
# taken out.
function(real_path path out)
  if(EXISTS "${path}")
    file(REAL_PATH "${path}" path)
  else()
    cmake_path(NORMAL_PATH path)
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The layers' folders, each "<folder>/" beside its layer, and a pattern
# that any path in one of them matches (most headers, the system's, lie in
# none).
set(root_paths "")
set(root_layers "")
set(root_patterns "")
foreach(layer IN LISTS QUINDA_LAYERS)
  foreach(root IN LISTS QUINDA_LAYER_${layer}_ROOTS)
    real_path("${root}" root)
    list(APPEND root_paths "${root}/")
    list(APPEND root_layers ${layer})
    string(REGEX REPLACE "([][+.*()^$?|{}\\\\])" "\\\\\\1" pattern "${root}/")
    list(APPEND root_patterns "${pattern}")
  endforeach()
endforeach()
list(JOIN root_patterns "|" in_a_layer)
set(in_a_layer "^(${in_a_layer})")

# The layer of a real path: that of the deepest folder holding it; empty
# where none does.
function(layer_of path out)
  set(found "")
  set(depth 0)
  set(index 0)
  foreach(root IN LISTS root_paths)
    string(FIND "${path}" "${root}" at)
    string(LENGTH "${root}" length)
    if(at EQUAL 0 AND length GREATER depth)
      list(GET root_layers ${index} found)
      set(depth ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# A path as the messages show it: from the checkout's root where it lies in
# it, whole otherwise.
real_path("${QUINDA_SOURCE_DIR}" source_root)
function(shown_path path out)
  string(FIND "${path}" "${source_root}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH path "${source_root}" "${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/list_text.cmake")

# Each object's headers, as the make rule of its dependency file lists them.
set(count 0)
set(unrecorded "")
set(every_path "")
foreach(object IN LISTS QUINDA_LAYER_${LAYER}_OBJECTS)
  if(object STREQUAL "")
    continue()
  endif()
  if(NOT EXISTS "${object}.deps")
    string(APPEND unrecorded "  ${object}\n")
    continue()
  endif()
  file(READ "${object}.deps" text)
  protect_list_text("${text}" text)
  string(REPLACE "\\\n" " " text "${text}")
  string(REPLACE "\\ " "${blank}" text "${text}")
  string(REPLACE "\\#" "#" text "${text}")
  string(REPLACE "$$" "$" text "${text}")
  # The rule's target is the object, named from the build folder.
  string(REGEX REPLACE "^[^:]*:" "" text "${text}")
  string(STRIP "${text}" text)
  string(REGEX REPLACE "[ \t\r\n]+" ";" paths "${text}")
  set(paths_${count} "${paths}")
  list(APPEND every_path ${paths})
  list(REMOVE_DUPLICATES every_path)
  math(EXPR count "${count} + 1")
endforeach()
if(unrecorded)
  message(FATAL_ERROR "No record of the headers of these objects of ${LAYER}:\n${unrecorded}"
                      "Their compiles keep one through cmake/keep_depfile.sh, the compiler launcher that "
                      "cmake/QuindaLayers.cmake gives the layers' targets; a compile without -MF writes none.")
endif()

# The layer of each header read, each file once. Relative paths are from
# the build folder, where Ninja runs the compiles.
set(bad_paths "")
set(bad_layers "")
set(bad_shown "")
foreach(path IN LISTS every_path)
  restore("${path}" file)
  if(NOT IS_ABSOLUTE "${file}")
    set(file "${QUINDA_BINARY_DIR}/${file}")
  endif()
  real_path("${file}" real)
  if(NOT real MATCHES "${in_a_layer}")
    continue()
  endif()
  layer_of("${real}" layer)
  if(layer AND NOT layer IN_LIST allowed)
    shown_path("${real}" shown)
    # Reached through a link: the name it was reached by as well.
    cmake_path(NORMAL_PATH file)
    if(NOT file STREQUAL real)
      shown_path("${file}" as)
      string(APPEND shown " (as ${as})")
    endif()
    list(APPEND bad_paths "${path}")
    list(APPEND bad_layers ${layer})
    list(APPEND bad_shown "${shown}")
  endif()
endforeach()

set(faults "")
if(bad_paths)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    # The source comes first in its object's list.
    list(GET paths_${index} 0 source)
    restore("${source}" source)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${QUINDA_BINARY_DIR}/${source}")
    endif()
    file(REAL_PATH "${source}" source)
    shown_path("${source}" source)
    foreach(path IN LISTS paths_${index})
      list(FIND bad_paths "${path}" bad)
      if(bad GREATER -1)
        list(GET bad_layers ${bad} to)
        list(GET bad_shown ${bad} header)
        string(APPEND faults "${source} includes ${header}, but ${LAYER} -> ${to} is not an edge of the "
                             "program's layers (${LAYER} includes ${shown_allowed})\n")
      endif()
    endforeach()
  endforeach()
endif()
if(faults)
  # Each fault on a line of its own, as the compiler gives its errors.
  message(NOTICE "${faults}")
  message(FATAL_ERROR "${LAYER} includes a header of a layer that is not below it. The layers and their edges are "
                      "stated in app/CMakeLists.txt; docs/wiring.md says how a folder below gets what it needs from "
                      "above.")
endif()
file(WRITE "${STAMP}" "")

# The include check of one layer of the program (app/CMakeLists.txt): every
# `#include "app/<folder>/..."` of the layer's sources must name the layer
# itself or a folder below it. Run by the build before the layer's library
# (cmake -P), so a header of a folder above, included where it may not be,
# stops the build with the file, the line and the edge.
#
#   cmake -DLAYER=numerics -DALLOWED=numerics,files,state,records
#         -DFOLDER=<source folder> -DSTAMP=<file> -P check_layer.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ", " shown_allowed "${ALLOWED}")
# Files are named from the checkout's root, as the compiler names them.
get_filename_component(root "${FOLDER}/../.." ABSOLUTE)
file(GLOB sources "${root}/app/${LAYER}/*.cpp" "${root}/app/${LAYER}/*.h")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  # One list element a line: the characters that a list gives a meaning
  # (separator, brackets) go first; no include line holds them.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  file(RELATIVE_PATH shown "${root}" "${source}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]app/([A-Za-z0-9_]+)/([^\">]*)")
      set(folder "${CMAKE_MATCH_1}")
      set(header "app/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      if(NOT folder IN_LIST allowed)
        string(APPEND faults "${shown}:${number}: ${header} is included in app/${LAYER}, but ${LAYER} -> "
                             "${folder} is not an edge of the program's layers (${LAYER} includes ${shown_allowed})\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  # Each fault on a line of its own, as the compiler gives its errors.
  message(NOTICE "${faults}")
  message(FATAL_ERROR "app/${LAYER} includes a folder that is not below it. The layers and their edges are stated in "
                      "app/CMakeLists.txt; docs/wiring.md says how a folder below gets what it needs from above.")
endif()
file(WRITE "${STAMP}" "")


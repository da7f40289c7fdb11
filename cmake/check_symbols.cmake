# The symbol check of the layers (cmake/QuindaLayers.cmake): a symbol that a
# layer's static library uses but does not define must not be defined only
# by the library of a layer that is not below it. The include check sees
# headers; this sees a routine declared by hand and called, which a static
# link lets through wherever the object that defines it is linked anyway. A
# symbol that no layer defines (the system's, the toolkit's) is not the
# check's business. In two steps: each layer's symbols are listed as soon as
# its libraries are built (LAYER), then the layers' lists are compared; a
# back edge stops the build naming the symbol, both libraries and the edge.
#
#   cmake -DLAYERS=<layers.cmake> -DNM=<nm> -DLAYER=<name> -P check_symbols.cmake
#   cmake -DLAYERS=<layers.cmake> -DNM=<nm> -DSTAMP=<file> -P check_symbols.cmake
cmake_minimum_required(VERSION 3.25)
include("${LAYERS}")

# The lines of nm's portable listing (-P) of archives, in the order of their
# symbol tables (-p), each led by its archive and member (-A):
# "<archive>[<member>]: <name> <type> ...".
include("${CMAKE_CURRENT_LIST_DIR}/list_text.cmake")
function(nm_lines out)
  execute_process(COMMAND "${NM}" -A -P -g -p ${ARGN}
                  OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of ${ARGN}: ${error}")
  endif()
  protect_list_text("${text}" text)
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Undefined: U, and the weak references w and v.
set(undefined_types "Uvw")
set(defined_types "ABCDGIRSTVWiu")
# The symbols of a listing of one kind (a class of type letters), each once.
function(symbols_of lines types out)
  list(FILTER lines INCLUDE REGEX "${close}: [^ ]+ [${types}]( |$)")
  list(TRANSFORM lines REPLACE "^.*${close}: ([^ ]+) .*$" "\\1")
  list(REMOVE_DUPLICATES lines)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

set(tables "${QUINDA_BINARY_DIR}/layers")
if(DEFINED LAYER)
  # One layer: what its libraries define, and what they use without
  # defining it, as a script the comparison reads; the listing itself for
  # the messages.
  nm_lines(lines ${QUINDA_LAYER_${LAYER}_ARCHIVES})
  symbols_of("${lines}" ${defined_types} defined)
  symbols_of("${lines}" ${undefined_types} undefined)
  if(NOT "${defined}" STREQUAL "")
    list(REMOVE_ITEM undefined ${defined})
  endif()
  file(WRITE "${tables}/${LAYER}.nm" "${lines}")
  file(WRITE "${tables}/${LAYER}.symbols" "set(defined_${LAYER} [==[${defined}]==])\n"
                                          "set(undefined_${LAYER} [==[${undefined}]==])\n")
  return()
endif()

# Where a symbol is in a layer's listing: the libraries that define it, or
# that use it without defining it, each with its members that do. For the
# users, the symbol demangled: from a listing with -C, whose lines come in
# the same order.
function(find_symbol layer symbol types libraries_out name_out)
  file(READ "${tables}/${layer}.nm" lines)
  set(libraries "")
  set(library "")
  set(name "${symbol}")
  set(demangled "")
  set(index 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^((.*)${open}([^${open}]*)${close}: )([^ ]+) [${types}]( |$)")
      if(CMAKE_MATCH_4 STREQUAL symbol)
        # The listing goes archive by archive: "libx.a (a.o, b.o)".
        get_filename_component(archive "${CMAKE_MATCH_2}" NAME)
        if(archive STREQUAL library)
          string(APPEND members ", ${CMAKE_MATCH_3}")
        else()
          if(NOT library STREQUAL "")
            list(APPEND libraries "${library} (${members})")
          endif()
          set(library "${archive}")
          set(members "${CMAKE_MATCH_3}")
        endif()
        if(types STREQUAL undefined_types AND demangled STREQUAL "")
          string(LENGTH "${CMAKE_MATCH_1}" lead)
          nm_lines(demangled -C ${QUINDA_LAYER_${layer}_ARCHIVES})
          list(GET demangled ${index} name)
          string(SUBSTRING "${name}" ${lead} -1 name)
          string(REGEX REPLACE " [${types}]( [ 0-9a-f]*)?$" "" name "${name}")
        endif()
      endif()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  if(NOT library STREQUAL "")
    list(APPEND libraries "${library} (${members})")
  endif()
  list(JOIN libraries ", " libraries)
  restore("${libraries}" libraries)
  restore("${name}" name)
  set(${libraries_out} "${libraries}" PARENT_SCOPE)
  set(${name_out} "${name}" PARENT_SCOPE)
endfunction()

# Every layer's lists, compared.
foreach(layer IN LISTS QUINDA_LAYERS)
  set(defined_${layer} "")
  set(undefined_${layer} "")
  if(NOT "${QUINDA_LAYER_${layer}_ARCHIVES}" STREQUAL "")
    include("${tables}/${layer}.symbols")
  endif()
endforeach()
set(faults "")
foreach(layer IN LISTS QUINDA_LAYERS)
  if("${undefined_${layer}}" STREQUAL "")
    continue()
  endif()
  set(allowed ${layer} ${QUINDA_LAYER_${layer}_BELOW})
  list(JOIN allowed ", " shown_allowed)
  # Not defined by the layer or a layer below it, but by another.
  set(candidates "${undefined_${layer}}")
  set(others "")
  foreach(other IN LISTS QUINDA_LAYERS)
    if(other IN_LIST allowed)
      if(NOT "${defined_${other}}" STREQUAL "")
        list(REMOVE_ITEM candidates ${defined_${other}})
      endif()
    else()
      list(APPEND others ${defined_${other}})
    endif()
  endforeach()
  set(nowhere "${candidates}")
  if(NOT "${others}" STREQUAL "" AND NOT "${nowhere}" STREQUAL "")
    list(REMOVE_ITEM nowhere ${others})
  endif()
  if(NOT "${nowhere}" STREQUAL "")
    list(REMOVE_ITEM candidates ${nowhere})
  endif()
  foreach(symbol IN LISTS candidates)
    find_symbol(${layer} "${symbol}" "${undefined_types}" users shown)
    set(definers "")
    set(edges "")
    foreach(other IN LISTS QUINDA_LAYERS)
      if(NOT other IN_LIST allowed AND symbol IN_LIST defined_${other})
        find_symbol(${other} "${symbol}" "${defined_types}" libraries name)
        list(APPEND definers "${libraries}")
        list(APPEND edges "${layer} -> ${other}")
      endif()
    endforeach()
    list(JOIN definers ", " definers)
    list(JOIN edges ", " edges)
    string(APPEND faults "${users} uses ${shown}, which only ${definers} defines, but ${edges} is not an edge of the "
                         "program's layers (${layer} includes ${shown_allowed})\n")
  endforeach()
endforeach()
if(faults)
  # Each fault on a line of its own, as the linker gives its errors.
  message(NOTICE "${faults}")
  message(FATAL_ERROR "A layer's library uses a symbol that only a layer above it defines: a call that goes up the "
                      "layers without an include. The layers and their edges are stated in app/CMakeLists.txt; "
                      "docs/wiring.md says how a folder below gets what it needs from above.")
endif()
file(WRITE "${STAMP}" "")

# The include check of one layer (cmake/QuindaLayers.cmake): every header
# the compiler read for an object of the layer must lie in the layer itself,
# in a layer below it, or in no layer (the system's and the toolkit's
# headers, the toolkit's generated ones). The objects are those of the
# layer's targets and one of each of its headers compiled alone. The
# headers are read from the copy of each object's dependency file
# (<object>.deps, its relative paths from the folder the compile ran in,
# which <object>.cmd holds) and taken as the files they are, symbolic links
# followed, so that no spelling of an include gets past.
#
# A header of a layer that is not below stops the build. To name the file
# that holds the include and its line, the compile of an object that reads
# one (<object>.cmd) is run again as a preprocessor: its line markers say
# which file entered the header and, on the way back, after which line. An
# include that follows from another refused one (a header of a layer above
# including its own layers) is not named again. Objects are taken with the
# fewest headers first, so that a header's own compile names its includes,
# and an object whose refused headers a file it reads already explains is
# not preprocessed again. Each refused object is dated after its compile, so
# that the next build compiles it again: the record the build tool keeps of
# its headers (Ninja's log) would otherwise still hold the refused one after
# the include is gone, and a generated header there can close a cycle.
#
#   cmake -DLAYERS=<layers.cmake> -DLAYER=<name> -DSTAMP=<file> -P check_layer.cmake
cmake_minimum_required(VERSION 3.25)
include("${LAYERS}")
include("${CMAKE_CURRENT_LIST_DIR}/list_text.cmake")

# The layers a layer may include, and as the messages list them.
function(allowed_of layer out shown_out)
  set(allowed ${layer} ${QUINDA_LAYER_${layer}_BELOW})
  list(JOIN allowed ", " shown)
  set(${out} "${allowed}" PARENT_SCOPE)
  set(${shown_out} "${shown}" PARENT_SCOPE)
endfunction()
allowed_of(${LAYER} allowed shown_allowed)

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
  if(path MATCHES "${in_a_layer}")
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
  endif()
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

# A path as an item of the lists here (list_text.cmake's stand-ins, and one
# for a blank, as the dependency files escape it).
function(protect_path path out)
  protect_list_text("${path}" path)
  string(REPLACE " " "${blank}" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A path of a compile's as the file it names: relative ones from the folder
# the compile ran in.
function(file_of path folder out)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${folder}/${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Each object's record: the folder of its compile, the compile's words and
# the headers, as the make rule of its dependency file lists them (the
# source first), each made absolute.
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
  if(EXISTS "${object}.cmd")
    file(READ "${object}.cmd" words)
    protect_list_text("${words}" words)
    string(REGEX REPLACE "\n$" "" words "${words}")
    string(REPLACE "\n" ";" words "${words}")
    list(POP_FRONT words folder)
    restore("${folder}" folder)
  else()
    # Kept before the records held their compile: Ninja's, from the build
    # folder.
    set(folder "${QUINDA_BINARY_DIR}")
    set(words "")
  endif()
  set(object_${count} "${object}")
  set(folder_${count} "${folder}")
  set(words_${count} "${words}")

  file(READ "${object}.deps" text)
  protect_list_text("${text}" text)
  string(REPLACE "\\\n" " " text "${text}")
  string(REPLACE "\\ " "${blank}" text "${text}")
  string(REPLACE "\\#" "#" text "${text}")
  string(REPLACE "$$" "$" text "${text}")
  # The rule's target is the object.
  string(REGEX REPLACE "^[^:]*:" "" text "${text}")
  string(STRIP "${text}" text)
  string(REGEX REPLACE "[ \t\r\n]+" ";" paths "${text}")
  if(paths MATCHES "(^|;)[^/;]")
    protect_path("${folder}" from)
    set(relative "${paths}")
    set(paths "")
    foreach(path IN LISTS relative)
      if(NOT path MATCHES "^/")
        set(path "${from}/${path}")
      endif()
      list(APPEND paths "${path}")
    endforeach()
  endif()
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

# The layer of each header read, each file once; a header recorded that is
# not there means a record read from the wrong folder, and would hide what
# it includes.
set(missing "")
set(bad_paths "")
set(bad_reals "")
set(bad_layers "")
set(bad_shown "")
foreach(path IN LISTS every_path)
  restore("${path}" file)
  if(NOT EXISTS "${file}")
    string(APPEND missing "${file}: recorded as read, but not there\n")
    continue()
  endif()
  file(REAL_PATH "${file}" real)
  if(NOT real MATCHES "${in_a_layer}")
    continue()
  endif()
  string(MD5 key "${path}")
  set(real_${key} "${real}")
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
    protect_path("${real}" real)
    list(APPEND bad_reals "${real}")
    list(APPEND bad_layers ${layer})
    list(APPEND bad_shown "${shown}")
  endif()
endforeach()
if(missing)
  message(NOTICE "${missing}")
  message(FATAL_ERROR "The records of the headers of ${LAYER}'s objects name files that are not there. Relative "
                      "paths of a record are taken from the folder its compile ran in, the first line of "
                      "<object>.cmd (cmake/keep_depfile.sh).")
endif()

# The real path of a file a compile names (a line marker, a dependency),
# each name looked up once; empty for what is not a file ("<built-in>").
function(marker_real name folder out)
  string(MD5 key "${folder}/${name}")
  if(NOT DEFINED marker_${key})
    restore("${name}" file)
    file_of("${file}" "${folder}" file)
    set(real "")
    if(EXISTS "${file}")
      file(REAL_PATH "${file}" real)
      protect_path("${real}" real)
    endif()
    set(marker_${key} "${real}" PARENT_SCOPE)
    set(${out} "${real}" PARENT_SCOPE)
  else()
    set(${out} "${marker_${key}}" PARENT_SCOPE)
  endif()
endfunction()

# The compile of object <index> run again as a preprocessor; each refused
# header it enters with the file and line that include it, as the items
# <header real>|<including file as named>|<line> of the list <out>.
function(includers index out)
  set(command "")
  set(skip FALSE)
  foreach(word IN LISTS words_${index})
    restore("${word}" word)
    if(skip)
      set(skip FALSE)
    elseif(word MATCHES "^-(o|MF|MT|MQ)$")
      set(skip TRUE)
    elseif(NOT word MATCHES "^-(c|MD|MMD)$")
      list(APPEND command "${word}")
    endif()
  endforeach()
  set(found "")
  if("${command}" STREQUAL "")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set(text "${STAMP}.i")
  execute_process(COMMAND ${command} -E -o "${text}" WORKING_DIRECTORY "${folder_${index}}"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0 AND EXISTS "${text}")
    file(STRINGS "${text}" markers REGEX "^# [0-9]+ \"")
    # Line markers: "# <line> "<file>" 1" enters a file, "... 2" returns
    # to the file that entered it, at the line after the include.
    set(current "")
    set(stack "")
    set(pending "")
    foreach(marker IN LISTS markers)
      if(NOT marker MATCHES "^# ([0-9]+) \"(.*)\"(( [1-4])*)$")
        continue()
      endif()
      set(line ${CMAKE_MATCH_1})
      set(name "${CMAKE_MATCH_2}")
      set(flags "${CMAKE_MATCH_3} ")
      string(REPLACE "\\\"" "\"" name "${name}")
      string(REPLACE "\\\\" "\\" name "${name}")
      protect_path("${name}" name)
      if(flags MATCHES " 1 ")
        marker_real("${name}" "${folder_${index}}" real)
        list(FIND bad_reals "${real}" bad)
        if(bad GREATER -1 AND NOT current STREQUAL "")
          list(LENGTH found entry)
          list(APPEND found "${real}|${current}|")
          list(APPEND pending ${entry})
        else()
          list(APPEND pending -1)
        endif()
        list(APPEND stack "${current}")
      elseif(flags MATCHES " 2 ")
        list(LENGTH stack depth)
        if(depth GREATER 0)
          list(POP_BACK stack)
          list(POP_BACK pending entry)
          if(entry GREATER -1)
            math(EXPR line "${line} - 1")
            list(GET found ${entry} item)
            list(REMOVE_AT found ${entry})
            list(INSERT found ${entry} "${item}${line}")
          endif()
        endif()
      endif()
      set(current "${name}")
    endforeach()
  endif()
  file(REMOVE "${text}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# An object dated after its compile, so that the build compiles it again
# (see above): touched until the file system's clock, which may be coarse,
# gives it a time of its own.
function(date_after_compile object)
  file(TIMESTAMP "${object}" compiled "%s%f" UTC)
  foreach(attempt RANGE 100000)
    file(TOUCH_NOCREATE "${object}")
    file(TIMESTAMP "${object}" now "%s%f" UTC)
    if(NOT now STREQUAL compiled)
      break()
    endif()
  endforeach()
endfunction()

set(faults "")
if(bad_paths)
  # The objects that read a refused header, those with the fewest headers
  # first; for each, the refused headers it reads, and all it reads.
  set(order "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    set(reads_${index} "")
    set(reals_${index} "")
    foreach(path IN LISTS paths_${index})
      list(FIND bad_paths "${path}" bad)
      if(bad GREATER -1)
        list(APPEND reads_${index} ${bad})
      endif()
      string(MD5 key "${path}")
      if(DEFINED real_${key})
        protect_path("${real_${key}}" real)
        list(APPEND reals_${index} "${real}")
      endif()
    endforeach()
    if(NOT "${reads_${index}}" STREQUAL "")
      list(LENGTH paths_${index} length)
      string(LENGTH "${length}" digits)
      string(SUBSTRING "0000000000${length}" ${digits} 10 padded)
      list(APPEND order "${padded}:${index}")
    endif()
  endforeach()
  list(SORT order)

  foreach(entry IN LISTS order)
    string(REGEX REPLACE "^.*:" "" index "${entry}")
    date_after_compile("${object_${index}}")
    # The refused headers no file it reads is known to include.
    set(unexplained "")
    foreach(bad IN LISTS reads_${index})
      set(explained FALSE)
      foreach(holder IN LISTS holders_${bad})
        if(holder IN_LIST reals_${index})
          set(explained TRUE)
          break()
        endif()
      endforeach()
      if(NOT explained)
        list(APPEND unexplained ${bad})
      endif()
    endforeach()
    if("${unexplained}" STREQUAL "")
      continue()
    endif()

    includers(${index} found)
    foreach(item IN LISTS found)
      string(REPLACE "|" ";" item "${item}")
      list(GET item 0 real)
      list(GET item 1 holder)
      list(GET item 2 line)
      list(FIND bad_reals "${real}" bad)
      # Every spelling of it is placed.
      foreach(other IN LISTS unexplained)
        list(GET bad_reals ${other} other_real)
        if(other_real STREQUAL real)
          list(REMOVE_ITEM unexplained ${other})
        endif()
      endforeach()
      marker_real("${holder}" "${folder_${index}}" holder_real)
      if(holder_real STREQUAL "")
        continue()
      endif()
      list(APPEND holders_${bad} "${holder_real}")
      # A file of a layer that is itself refused: its includes follow from
      # its own, which is named.
      restore("${holder_real}" holder_file)
      layer_of("${holder_file}" from)
      list(GET bad_layers ${bad} to)
      if(from STREQUAL "")
        set(from ${LAYER})
      elseif(NOT from IN_LIST allowed)
        continue()
      endif()
      allowed_of(${from} from_allowed from_shown)
      if(to IN_LIST from_allowed)
        set(from ${LAYER})
        set(from_shown "${shown_allowed}")
      endif()
      shown_path("${holder_file}" where)
      if(NOT line STREQUAL "")
        string(APPEND where ":${line}")
      endif()
      list(GET bad_shown ${bad} header)
      string(CONCAT fault "${where}: includes ${header}, but ${from} -> ${to} is not an edge of the program's "
                          "layers (${from} includes ${from_shown})\n")
      string(FIND "${faults}" "${fault}" known)
      if(known EQUAL -1)
        string(APPEND faults "${fault}")
      endif()
    endforeach()

    # What the preprocessor did not place: the source compiled reads it.
    if(NOT "${unexplained}" STREQUAL "")
      list(GET paths_${index} 0 source)
      restore("${source}" source)
      file(REAL_PATH "${source}" source)
      shown_path("${source}" source)
      foreach(bad IN LISTS unexplained)
        list(GET bad_layers ${bad} to)
        list(GET bad_shown ${bad} header)
        string(APPEND faults "${source} includes ${header}, but ${LAYER} -> ${to} is not an edge of the program's "
                             "layers (${LAYER} includes ${shown_allowed})\n")
      endforeach()
    endif()
  endforeach()
endif()
if(faults)
  # Each fault on a line of its own, as the compiler gives its errors.
  message(NOTICE "${faults}")
  message(FATAL_ERROR "The objects of ${LAYER} read an include that goes up the layers. The layers and their edges "
                      "are stated in app/CMakeLists.txt; docs/wiring.md says how a folder below gets what it needs "
                      "from above.")
endif()
file(WRITE "${STAMP}" "")

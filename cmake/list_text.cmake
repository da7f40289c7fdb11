# Text read into a CMake list by the layer checks (cmake/check_layer.cmake,
# cmake/check_symbols.cmake): stand-ins for the characters a list gives a
# meaning to (the separator, brackets), which paths and demangled names may
# hold, and for a blank escaped in a make rule, which is part of a name.
string(ASCII 1 blank)
string(ASCII 2 semicolon)
string(ASCII 3 open)
string(ASCII 4 close)

# The text with each character a list gives a meaning to replaced.
function(protect_list_text text out)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# An item of such a list as the text it came from.
function(restore text out)
  string(REPLACE "${blank}" " " text "${text}")
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "${open}" "[" text "${text}")
  string(REPLACE "${close}" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

#!/bin/sh
# The compiler launcher of the layers' objects (cmake/QuindaLayers.cmake):
# runs the compile it is given (the compiler, or a compiler launcher such as
# a compiler cache and the compiler) and keeps, beside the object (-o):
# - <object>.deps, a copy of the dependency file the compile writes (-MF).
#   Ninja reads the compiler's own file into its log and deletes it; the
#   layer check reads the copy, so that it sees the headers as the compiler
#   found them, whatever the spelling of the include;
# - <object>.cmd, the folder the compile ran in (the build's own with
#   Ninja, the target's with Makefiles), then the compile's words, one to a
#   line. Relative paths of the dependency file are from that folder (a
#   compiler cache with a base folder makes them relative), and the check
#   runs the compile again as a preprocessor to name the header and line of
#   an include it refuses.
# A compile that fails or writes no dependency file leaves no copy, and the
# check reports the object as unrecorded.
depfile=
object=
next=
for arg do
  case $next in
    MF) depfile=$arg ;;
    o) object=$arg ;;
  esac
  case $arg in
    -MF) next=MF ;;
    -o) next=o ;;
    *) next= ;;
  esac
done
if [ -n "$object" ]; then
  rm -f -- "$object.deps" "$object.cmd"
fi
"$@" || exit
if [ -n "$object" ] && [ -n "$depfile" ] && [ -f "$depfile" ]; then
  printf '%s\n' "$(pwd -P)" "$@" > "$object.cmd" && cp -- "$depfile" "$object.deps"
fi

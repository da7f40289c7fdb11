#!/bin/sh
# The compiler launcher of the layers' objects (cmake/QuindaLayers.cmake):
# runs the compile it is given (the compiler, or the compiler cache and the
# compiler) and keeps a copy of the dependency file the compile writes
# (-MF), as <object>.deps beside the object (-o). Ninja reads the compiler's
# own file into its log and deletes it; the layer check reads the copy, so
# that it sees the headers as the compiler found them, whatever the spelling
# of the include. A compile that fails or writes no dependency file leaves
# no copy, and the check reports the object as unrecorded.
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
  rm -f -- "$object.deps"
fi
"$@" || exit
if [ -n "$object" ] && [ -n "$depfile" ] && [ -f "$depfile" ]; then
  cp -- "$depfile" "$object.deps"
fi

#!/bin/sh
# Rebuilds prog.abs from prog.c and util.c with the toolchain of a build's
# run tree: ./make_programs.sh <build folder>/root
# (compiled with debug information, linked without a start-up library).
set -e
root=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# A fixed folder: the module names are the sources' full paths.
work=/tmp/zelt-symstore-programs
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cp "$here/prog.c" "$here/util.c" "$work/"
cd "$work"
export QRHOME="$root" TMP="$work" TZ=UTC SOURCE_DATE_EPOCH=1059458845
"$root/bin/qrdrive" -c -g prog.c
"$root/bin/qrdrive" -c -g util.c
"$root/bin/qrbind" prog.rel util.rel -o prog.abs
cp prog.abs "$here/prog.abs"

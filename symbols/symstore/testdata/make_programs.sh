#!/bin/sh
# Rebuilds the programs of this folder from prog.c and util.c with the
# toolchain of a build's run tree: ./make_programs.sh <build folder>/root
# Both sources are compiled with debug information (-g) and linked without a
# start-up library: prog.abs keeps only the linker's summary of each module,
# progfull.abs keeps all of their debug information (-ga).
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
"$root/bin/qrbind" -ga prog.rel util.rel -o progfull.abs
cp prog.abs progfull.abs "$here/"

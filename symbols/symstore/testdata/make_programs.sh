#!/bin/sh
# Rebuilds the programs of this folder with the toolchain of a build's run
# tree: ./make_programs.sh <build folder>/root
# prog.c and util.c are compiled with debug information (-g) and linked
# without a start-up library: prog.abs keeps only the linker's summary of
# each module, progfull.abs keeps all of their debug information (-ga).
# nest.asm is nest.c as the code generator writes it with -g, completed by
# hand with the line and block-scope directives of a nested block (which
# the code generator does not write yet); nested.abs is it assembled with
# -g and linked with -ga.
set -e
root=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# A fixed folder: the module names are the sources' full paths.
work=/tmp/zelt-symstore-programs
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cp "$here/prog.c" "$here/util.c" "$here/nest.c" "$here/nest.asm" "$work/"
cd "$work"
export QRHOME="$root" TMP="$work" TZ=UTC SOURCE_DATE_EPOCH=1059458845
"$root/bin/qrdrive" -c -g prog.c
"$root/bin/qrdrive" -c -g util.c
"$root/bin/qrbind" prog.rel util.rel -o prog.abs
"$root/bin/qrbind" -ga prog.rel util.rel -o progfull.abs
"$root/bin/qrtrans" -g nest.asm -o nest.rel
"$root/bin/qrbind" -ga nest.rel -o nested.abs
cp prog.abs progfull.abs nested.abs "$here/"

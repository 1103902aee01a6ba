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
# nestfn.asm turns that block into a nested function of its own name
# (nestfn.abs).  picfn.asm puts it into "pic_section" with the named value
# _PIC_LABEL_00; the assembler and linker write Vorn modules only, so the
# linked module's processor tag "DVorn" is then replaced by the Quor
# family's "QuorA" (same length: no offset moves), which gives the module
# position-independent support (picfn.abs, read by the Quor reader).
# labels.asm, a hand-written module without debug directives, is assembled
# with -g and linked with labmain.c (-g) with -ga (labels.abs).
set -e
root=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# A fixed folder: the module names are the sources' full paths.
work=/tmp/zelt-symstore-programs
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cp "$here/prog.c" "$here/util.c" "$here/nest.c" "$here/nest.asm" "$here/nestfn.asm" "$here/picfn.asm" "$here/labels.asm" \
  "$here/labmain.c" "$work/"
cd "$work"
export QRHOME="$root" TMP="$work" TZ=UTC SOURCE_DATE_EPOCH=1059458845
"$root/bin/qrdrive" -c -g prog.c
"$root/bin/qrdrive" -c -g util.c
"$root/bin/qrbind" prog.rel util.rel -o prog.abs
"$root/bin/qrbind" -ga prog.rel util.rel -o progfull.abs
"$root/bin/qrtrans" -g nest.asm -o nest.rel
"$root/bin/qrbind" -ga nest.rel -o nested.abs
"$root/bin/qrtrans" -g nestfn.asm -o nestfn.rel
"$root/bin/qrbind" -ga nestfn.rel -o nestfn.abs
"$root/bin/qrtrans" -g picfn.asm -o picfn.rel
"$root/bin/qrbind" -ga picfn.rel -o picfn.abs
# The tag is the first name of the module: byte 0xE0, length 5, "DVorn".
[ "$(head -c 7 picfn.abs | tail -c 5)" = DVorn ]
{ printf '\340\005QuorA'; tail -c +8 picfn.abs; } >picfn.tmp
mv picfn.tmp picfn.abs
"$root/bin/qrdrive" -c -g labmain.c
"$root/bin/qrtrans" -g labels.asm -o labels.rel
"$root/bin/qrbind" -ga labmain.rel labels.rel -o labels.abs
cp prog.abs progfull.abs nested.abs nestfn.abs picfn.abs labels.abs "$here/"

#!/bin/sh
# Rebuilds calls_main.asm and calls_f.asm, the code generator's text of
# calls_main.c and calls_f.c compiled with -g, with the toolchain of a
# build's run tree: ./make_calls.sh <build folder>/root
# Each begins with the option line of the options the driver gives the
# assembler for C output.  Then QRTRANS_UPDATE_GOLDEN=1 qrtrans_test
# writes their .rel files, and QRBIND_UPDATE_GOLDEN=1 qrbind_test the
# linked program of toolchain/qrbind/testdata/golden/dvorn_calls.
set -e
root=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# A fixed folder: the FILE directives name the sources' full paths.
work=/tmp/zelt-calls
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cp "$here/calls_main.c" "$here/calls_f.c" "$work/"
cd "$work"
export QRHOME="$root" TMP="$work" TZ=UTC SOURCE_DATE_EPOCH=1059458845
"$root/bin/qrdrive" -g -S calls_main.c calls_f.c
for name in calls_main calls_f; do
  { printf -- '-g -zc\r\n'; cat "$name.asm"; } >"$here/$name.asm"
done

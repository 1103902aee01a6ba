#!/bin/sh
# Builds the Vorn kernel fixture with the run tree's toolchain (both modules
# with debug information, as the Debug configuration builds them) and keeps
# the map and the S-record image that the unit tests and the fuzz target
# read: ./make_vorn.sh <run tree>/bin
set -e
bin=${1:?toolchain bin folder}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/main.c" "$here/kernel.asm" "$work/"
cd "$work"
"$bin/qrdrive" -g -c main.c
"$bin/qrdrive" -g -c kernel.asm >/dev/null 2>&1 || true
"$bin/qrdrive" -g -la main.rel kernel.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o main.abs
"$bin/qrhex" -Fs32 main.abs >/dev/null
cp main.map main.s32 "$here/"

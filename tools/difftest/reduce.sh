#!/usr/bin/env bash
# Reduces a program that the differential test reported, with cvise.
#
#   tools/difftest/reduce.sh [--out DIR] prog.c message FORM
#       keeps what makes qrdrive in FORM print a line holding message
#   tools/difftest/reduce.sh [--out DIR] prog.c --differ [FORM FORM]
#       keeps what builds in both forms (default O0 and O3), halts in the
#       first and ends otherwise in the second (console text or exit value)
#   tools/difftest/reduce.sh [--out DIR] prog.c --peer [FORM]
#       keeps what builds in FORM (default O0) and with the peer compiler
#       (avr-gcc, run on simavr as the differential test's --peer runs it),
#       exits on the peer and ends otherwise in FORM
#
# A form is one of the differential test's: O0, O3, O0g, O3g (-O0, -O3,
# -O0 -g, -O3 -g); a bare level (0 to 3) stands for -O<level>.  The
# program is reduced in place (cvise keeps prog.c.orig).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=out
if [ "${1:-}" = --out ]; then OUT=$2; shift 2; fi
OUT=$(cd "$OUT" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 [--out DIR] prog.c message FORM | prog.c --differ [FORM FORM] | prog.c --peer [FORM]" >&2; exit 2; }
command -v cvise > /dev/null || { echo "reduce: cvise is not installed (apt-get install cvise)" >&2; exit 2; }
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
NAME=$(basename "$PROG")
TEST=$(mktemp "${TMPDIR:-/tmp}/reduce-test.XXXXXX")
trap 'rm -f "$TEST"' EXIT
options() {  # form: its compile options
  case "$1" in
    O0 | O1 | O2 | O3) echo "-$1" ;;
    O0g | O1g | O2g | O3g) echo "-${1%g} -g" ;;
    [0-3]) echo "-O$1" ;;
    *) echo "reduce: unknown form $1" >&2; exit 2 ;;
  esac
}
build() {  # form: build <form>.abs, or fail
  cat << BUILD
"$OUT/root/bin/qrdrive" -Ao $(options "$1") -w0 -I"$HERE/include" -c "$NAME" -o $1.rel > c$1.log 2>&1 || exit 1
[ -f $1.rel ] || exit 1
"$OUT/root/bin/qrdrive" -w0 -la $1.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o $1.abs > l$1.log 2>&1 || exit 1
BUILD
}
{
  echo '#!/usr/bin/env bash'
  echo 'export TMP=$PWD TEMP=$PWD'
  # The reduced program stays a valid C89 program for gcc, without
  # warnings that hint at undefined behaviour (gcc finds uninitialised
  # reads only when it optimises).
  echo "gcc -std=c89 -pedantic -O1 -Wall -Wextra -Werror=uninitialized -Werror=maybe-uninitialized -Werror=return-type -Werror=implicit-function-declaration -Werror=int-conversion -Werror=incompatible-pointer-types -Werror=implicit-int -Werror=main -I\"$HERE/include\" -c -o /dev/null \"$NAME\" > gcc.log 2>&1 || exit 1"
  if [ "$2" = --peer ]; then
    A=${3:-O0}
    options "$A" > /dev/null
    build "$A"
    echo "avr-gcc -mmcu=atmega2560 -O1 -w -I\"$HERE/include\" -DBUDGET=2 \"$NAME\" \"$HERE/avr/platform.c\" -o peer.elf > peer.log 2>&1 || exit 1"
    echo "timeout 60 simavr -m atmega2560 peer.elf 2>&1 > /dev/null | sed -E 's/\\x1b\\[[0-9;]*m//g; s/\\.\$//' | grep -v -E '^\$|^Loaded ' > rP.txt"
    echo 'grep -q "^exit " rP.txt || exit 1'
    echo "timeout 60 \"$OUT/tests/vornrun\" --steps 2000000 $A.abs > rA.out 2> rA.err; sA=\$?"
    echo '{ cat rA.out; tail -n 1 rA.err | sed "s/^halt: //"; } > rA.txt'
    echo 'cmp -s rA.txt rP.txt && exit 1'
    echo 'exit 0'
  elif [ "$2" = --differ ]; then
    A=${3:-O0} B=${4:-O3}
    options "$A" > /dev/null
    options "$B" > /dev/null
    build "$A"
    build "$B"
    echo "timeout 60 \"$OUT/tests/vornrun\" --steps 2000000 $A.abs > rA.out 2> rA.err; sA=\$?"
    echo '[ "$sA" = 0 ] || exit 1'
    echo "timeout 60 \"$OUT/tests/vornrun\" --steps 4000000 $B.abs > rB.out 2> rB.err; sB=\$?"
    echo 'cmp -s rA.out rB.out && [ "$(tail -n 1 rA.err)" = "$(tail -n 1 rB.err)" ] && exit 1'
    echo 'exit 0'
  else
    [ $# -ge 3 ] || { echo "usage: $0 [--out DIR] prog.c message FORM" >&2; exit 2; }
    echo "timeout 60 \"$OUT/root/bin/qrdrive\" -Ao $(options "$3") -w0 -I\"$HERE/include\" -c \"$NAME\" -o x.rel > x.log 2>&1"
    printf 'grep -q -F -e %q x.log\n' "$2"
  fi
} > "$TEST"
chmod +x "$TEST"
cd "$(dirname "$PROG")"
cvise --n "${JOBS:-2}" "$TEST" "$NAME"

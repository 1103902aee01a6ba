#!/usr/bin/env bash
# Reduces a program that the differential test reported, with cvise.
#
#   tools/difftest/reduce.sh [--out DIR] prog.c message LEVEL
#       keeps what makes qrdrive -OLEVEL print a line holding message
#   tools/difftest/reduce.sh [--out DIR] prog.c --differ
#       keeps what builds at -O0 and -O3, halts at -O0 and ends otherwise
#       at -O3 (console text or exit value)
#
# The program is reduced in place (cvise keeps prog.c.orig).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=out
if [ "${1:-}" = --out ]; then OUT=$2; shift 2; fi
OUT=$(cd "$OUT" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 [--out DIR] prog.c message LEVEL | prog.c --differ" >&2; exit 2; }
command -v cvise > /dev/null || { echo "reduce: cvise is not installed (apt-get install cvise)" >&2; exit 2; }
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
NAME=$(basename "$PROG")
TEST=$(mktemp "${TMPDIR:-/tmp}/reduce-test.XXXXXX")
trap 'rm -f "$TEST"' EXIT
build() {  # level: build O<level>.abs, or fail
  cat << BUILD
"$OUT/root/bin/qrdrive" -Ao -O$1 -w0 -I"$HERE/include" -c "$NAME" -o O$1.rel > c$1.log 2>&1 || exit 1
[ -f O$1.rel ] || exit 1
"$OUT/root/bin/qrdrive" -w0 -la O$1.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o O$1.abs > l$1.log 2>&1 || exit 1
BUILD
}
{
  echo '#!/usr/bin/env bash'
  echo 'export TMP=$PWD TEMP=$PWD'
  # The reduced program stays a valid C89 program for gcc, without
  # warnings that hint at undefined behaviour.
  echo "gcc -std=c89 -pedantic -Wall -Wextra -Werror=uninitialized -Werror=return-type -Werror=implicit-function-declaration -Werror=int-conversion -I\"$HERE/include\" -fsyntax-only \"$NAME\" > gcc.log 2>&1 || exit 1"
  if [ "$2" = --differ ]; then
    build 0
    build 3
    echo "timeout 60 \"$OUT/tests/vornrun\" --steps 2000000 O0.abs > r0.out 2> r0.err; s0=\$?"
    echo '[ "$s0" = 0 ] || exit 1'
    echo "timeout 60 \"$OUT/tests/vornrun\" --steps 4000000 O3.abs > r3.out 2> r3.err; s3=\$?"
    echo 'cmp -s r0.out r3.out && [ "$(tail -n 1 r0.err)" = "$(tail -n 1 r3.err)" ] && exit 1'
    echo 'exit 0'
  else
    echo "timeout 60 \"$OUT/root/bin/qrdrive\" -Ao -O$3 -w0 -I\"$HERE/include\" -c \"$NAME\" -o x.rel > x.log 2>&1"
    printf 'grep -q -F -e %q x.log\n' "$2"
  fi
} > "$TEST"
chmod +x "$TEST"
cd "$(dirname "$PROG")"
cvise --n "${JOBS:-2}" "$TEST" "$NAME"

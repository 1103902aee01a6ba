#!/bin/bash
# Runs the C89 part of gcc's compile torture tests through qrparse: every
# file gcc accepts as strict C89 that includes no header and names no
# compiler extension (nothing spelled with "__", no test options).  A file
# passes when qrparse exits with 0 and reports no internal error (700,
# 701); the files listed in expected-failures.txt are known to fail because
# int is 16 bits here.  Prints the failures and a summary; exits 1 when an
# unlisted file fails.
# Needs the Debian package gcc-12-source (or the source tarball named by
# GCC_SOURCE) and gcc.
# Usage: toolchain/qrparse/torture/run.sh [out folder]
set -eu
OUT=${1:-out}
HERE=$(cd "$(dirname "$0")" && pwd)
QRPARSE=$(cd "$OUT" && pwd)/root/bin/qrparse
TARBALL=${GCC_SOURCE:-$(ls /usr/src/gcc-12/gcc-12*.tar.* 2>/dev/null | head -n 1)}
[ -x "$QRPARSE" ] || { echo "build the target qrparse first" >&2; exit 2; }
[ -n "$TARBALL" ] && [ -f "$TARBALL" ] || { echo "install gcc-12-source or set GCC_SOURCE" >&2; exit 2; }
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
tar -xf "$TARBALL" -C "$WORK" --wildcards '*/gcc/testsuite/gcc.c-torture/compile/*.c'
CORPUS=$(find "$WORK" -type d -path '*/gcc.c-torture/compile' | head -n 1)

expected=$(grep -v '^#' "$HERE/expected-failures.txt" | sed '/^$/d' || true)
selected=0 passed=0 known=0 unexpected=0 internal=0
cd "$WORK"
for src in "$CORPUS"/*.c; do
  name=$(basename "$src")
  grep -q -e '#[[:space:]]*include' -e '__' -e 'dg-options' -e 'dg-additional-options' \
       -e 'dg-require' -e 'dg-skip-if' -e 'dg-error' "$src" && continue
  gcc -std=c89 -pedantic-errors -fsyntax-only "$src" > /dev/null 2>&1 || continue
  selected=$((selected + 1))
  cp "$src" case.c
  status=0
  timeout 20 "$QRPARSE" case.c case.ir > out.txt 2> err.txt || status=$?
  if grep -q -e '-70[01]:' err.txt; then
    internal=$((internal + 1))
  elif [ "$status" = 0 ]; then
    passed=$((passed + 1))
    continue
  fi
  if printf '%s\n' "$expected" | grep -qx "$name"; then
    known=$((known + 1))
    continue
  fi
  unexpected=$((unexpected + 1))
  printf '%s: exit %s: %s\n' "$name" "$status" "$(grep -m 1 -e '-Error-' -e '-Fatal-' -e '-70[01]:' err.txt || true)"
done
printf 'selected %d  passed %d  known failures %d  unexpected failures %d (internal errors %d)\n' \
  "$selected" "$passed" "$known" "$unexpected" "$internal"
[ "$unexpected" = 0 ]

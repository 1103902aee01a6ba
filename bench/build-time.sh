#!/usr/bin/env bash
# Cold build time: copies the working tree (tracked and untracked, not
# ignored files) to a scratch folder, then configures, builds and tests it
# with no compiler cache, and prints wall and CPU time of each phase and the
# ten slowest compile steps.
#
#   bench/build-time.sh [-j N] [--pin] [--preset NAME] [--keep]
#
#   -j N      jobs for the build and for ctest (default: all cores)
#   --pin     run everything on cores 0..N-1 only (taskset), as on an
#             N-core machine
#   --preset  configure/build/test preset (default: default)
#   --keep    leave the scratch folder in place and print its path
set -euo pipefail

jobs=$(nproc)
pin=0
preset=default
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --pin) pin=1; shift ;;
    --preset) preset=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [-j N] [--pin] [--preset NAME] [--keep]" >&2; exit 2 ;;
  esac
done

src=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo tree)
[ -z "$(git -C "$src" status --porcelain 2>/dev/null)" ] || rev="$rev+changes"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelt-build-time.XXXXXX")
[ "$keep" = 1 ] || trap 'rm -rf "$scratch"' EXIT
(cd "$src" && git ls-files -z -co --exclude-standard | tar --null -T - -cf -) | (cd "$scratch" && tar xf -)
# The copy's files are put in a git index of its own, so the checks that
# list the tracked sources (format, include floors) run there too.
git -C "$scratch" init -q && git -C "$scratch" add -A

export CCACHE_DISABLE=1
run=()
[ "$pin" = 1 ] && run=(taskset -c "0-$((jobs - 1))")

# Runs one phase and prints its wall time and CPU time (user and system
# time of the children it waited for; bash's times, read in this shell).
phase() {
  local name=$1; shift
  local t0 c0 rc=0
  t0=$(date +%s.%N)
  cpu_seconds; c0=$cpu
  "$@" || rc=$?
  cpu_seconds
  printf '%-10s wall %8.1f s   cpu %8.1f s\n' "$name" "$(minus "$(date +%s.%N)" "$t0")" "$(minus "$cpu" "$c0")" \
    >> "$scratch/times.txt"
  return $rc
}
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }
# Sets cpu to the user plus system seconds of the children waited for so
# far (called directly, never in a subshell, which would count its own).
cpu_seconds() {
  times > "$scratch/times.raw"
  cpu=$(tail -n 1 "$scratch/times.raw" | awk '{ split($1, u, "m"); split($2, s, "m"); sub("s", "", u[2]); sub("s", "", s[2]);
                                          printf "%.2f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')
}
cd "$scratch"
: > times.txt
start=$(date +%s.%N)
cpu_seconds; cstart=$cpu
phase configure "${run[@]}" cmake --preset "$preset" > configure.log 2>&1
phase build "${run[@]}" cmake --build --preset "$preset" -j "$jobs" > build.log 2>&1 || { tail -n 30 build.log; exit 1; }
if ctest --list-presets 2>/dev/null | grep -q "\"$preset\""; then
  # As ./test runs them: three cases a core, at most 24.
  tests=$((jobs * 3))
  [ "$tests" -gt 24 ] && tests=24
  phase test "${run[@]}" ctest --preset "$preset" -j "$tests" > test.log 2>&1 || { tail -n 30 test.log; exit 1; }
fi
end=$(date +%s.%N)
cpu_seconds; cend=$cpu

ninja_log=$(find out -name .ninja_log -print -quit)
echo "cold build of $rev, preset $preset, -j $jobs$([ "$pin" = 1 ] && echo ", pinned to cores 0-$((jobs - 1))")"
cat times.txt
printf '%-10s wall %8.1f s   cpu %8.1f s\n' total "$(minus "$end" "$start")" "$(minus "$cend" "$cstart")"
[ -f test.log ] && grep -E 'tests passed|tests failed' test.log | tail -n 1
echo "slowest compile steps (s):"
awk 'NR > 1 && $4 ~ /\.o$/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$ninja_log" | sort -rn | sed -n 1,10p
[ "$keep" = 1 ] && echo "scratch: $scratch"
exit 0

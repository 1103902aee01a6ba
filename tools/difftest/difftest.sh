#!/usr/bin/env bash
# The optimiser's differential test: csmith writes random C programs with
# fixed seeds, each is built at -O0 and -O3 and run on the simulator
# stand-in, and the two runs must print the same checksum and end alike.
#
#   tools/difftest/difftest.sh [--out DIR] [--first SEED] [--count N]
#                              [--jobs J] [--keep DIR] [--steps N] [--seeds LIST]
#
# --out is the build folder (out), --seeds a file of seeds, one a line
# (instead of --first and --count).  Programs that differ or fail are kept
# in --keep (default difftest-failures) with their logs, beside
# verdicts.txt, one line a program.  Prints one line a
# failure and then "N programs, M agree, K differ, F fail to build"; exits
# 1 when any program differs, or fails to build at one level but not the
# other, or makes a pass stop with an internal error or a signal; 77 when
# csmith is not installed.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
OUT=out FIRST=1 COUNT=100 JOBS=2 KEEP=difftest-failures STEPS=20000000 SEEDS=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) OUT=$2; shift 2 ;;
    --first) FIRST=$2; shift 2 ;;
    --count) COUNT=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    --keep) KEEP=$2; shift 2 ;;
    --steps) STEPS=$2; shift 2 ;;
    --seeds) SEEDS=$2; shift 2 ;;
    *) echo "difftest: unknown option $1" >&2; exit 2 ;;
  esac
done
OUT=$(cd "$OUT" && pwd)
ROOT=$OUT/root
VORNRUN=$OUT/tests/vornrun
command -v csmith > /dev/null || { echo "difftest: csmith is not installed (apt-get install csmith)" >&2; exit 77; }
[ -x "$ROOT/bin/qrdrive" ] && [ -x "$VORNRUN" ] || { echo "difftest: build qrdrive and vornrun first" >&2; exit 2; }

# Options that suit the target: no long long or 64-bit arithmetic, small
# arrays and structs, main without arguments, no packing pragma, no
# bit-fields (csmith writes fields wider than the 16-bit int).
CSMITH_OPTIONS=(--no-longlong --no-math64 --no-argc --no-packed-struct --max-array-dim 2
                --max-array-len-per-dim 4 --max-struct-fields 5 --max-union-fields 3 --max-funcs 6
                --max-block-depth 4 --no-builtins --no-bitfields)

# One program: prints "<seed> <verdict> <detail>".
one() {
  local seed=$1 work
  work=$(mktemp -d "${TMPDIR:-/tmp}/difftest.XXXXXX")
  (
    cd "$work"
    export TMP=$work TEMP=$work
    if ! csmith --seed "$seed" "${CSMITH_OPTIONS[@]}" -o prog.c > /dev/null 2>&1; then
      echo "$seed generator"; exit 0
    fi
    # C89 wants constant initialisers for automatic arrays: a program that
    # initialises one with addresses (224) or with elements' addresses at
    # variable indexes (240) is written again without arrays.
    if "$ROOT/bin/qrparse" -w0 -I"$HERE/include" prog.c prog.ir 2>&1 | grep -q -e '-Error-224' -e '-Error-240'; then
      csmith --seed "$seed" "${CSMITH_OPTIONS[@]}" --no-arrays -o prog.c > /dev/null 2>&1 || { echo "$seed generator"; exit 0; }
    fi
    rm -f prog.ir
    local level built=() status=()
    for level in 0 3; do
      if timeout 120 "$ROOT/bin/qrdrive" -Ao -O$level -w0 -I"$HERE/include" -c prog.c -o O$level.rel \
           > compile$level.log 2>&1 && [ -f O$level.rel ] &&
         timeout 60 "$ROOT/bin/qrdrive" -w0 -la O$level.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib \
           -o O$level.abs > link$level.log 2>&1 && [ -f O$level.abs ]; then
        built+=(1)
        set +e
        timeout 300 "$VORNRUN" --steps "$STEPS" O$level.abs > run$level.out 2> run$level.err
        status+=($?)
        set -e
      else
        built+=(0); status+=(-)
      fi
    done
    local internal
    internal=$(grep -h -E -e '-Compiler Error-|-70[01]:|signal|exited|Makecode|allocation error' compile0.log compile3.log 2>/dev/null \
               | head -n 1 || true)
    # A compile that fails without a message stopped on a signal.
    for level in 0 3; do
      if [ -z "$internal" ] && [ -f compile$level.log ] && [ ! -f O$level.rel ] &&
         ! grep -q -E 'Error|Fatal' compile$level.log; then
        internal="-O$level: the compile failed without a message"
      fi
    done
    if [ -n "$internal" ]; then
      echo "$seed internal $internal"
    elif [ "${built[0]}" = 0 ] && [ "${built[1]}" = 0 ]; then
      echo "$seed unbuilt $(grep -h -m 1 -E 'Error|Fatal' compile0.log link0.log 2>/dev/null | head -n 1 || true)"
    elif [ "${built[0]}" != "${built[1]}" ]; then
      echo "$seed onelevel -O0 built ${built[0]}, -O3 built ${built[1]}: $(grep -h -m 1 -E 'Error|Fatal' compile3.log link3.log compile0.log link0.log 2>/dev/null | head -n 1 || true)"
    elif [ "${status[0]}" = 1 ] && grep -q '^budget' run0.err; then
      echo "$seed budget"
    elif [ "${status[0]}" != "${status[1]}" ] || ! cmp -s run0.out run3.out ||
         [ "$(tail -n 1 run0.err)" != "$(tail -n 1 run3.err)" ]; then
      echo "$seed differ -O0: $(tail -n 1 run0.err) $(head -c 40 run0.out | tr '\n' ' ')/ -O3: $(tail -n 1 run3.err) $(head -c 40 run3.out | tr '\n' ' ')"
    else
      echo "$seed agree"
    fi
  ) > "$work/verdict" 2>&1 || echo "$seed internal script error" > "$work/verdict"
  cat "$work/verdict"
  case "$(cut -d' ' -f2 "$work/verdict")" in
    agree | budget | unbuilt) rm -rf "$work" ;;
    *) mkdir -p "$KEEP"; rm -rf "${KEEP:?}/$seed"; mv "$work" "$KEEP/$seed" ;;
  esac
}
export -f one
export HERE ROOT VORNRUN STEPS KEEP
export CSMITH_OPTIONS_TEXT="${CSMITH_OPTIONS[*]}"

if [ -n "$SEEDS" ]; then
  list=$(grep -v '^#' "$SEEDS" | sed '/^$/d')
else
  list=$(seq "$FIRST" $((FIRST + COUNT - 1)))
fi
KEEP=$(mkdir -p "$KEEP" && cd "$KEEP" && pwd)
export KEEP
# One verdict a line in the order the programs end (a long run can be
# watched there).
printf '%s\n' $list | xargs -P "$JOBS" -I{} bash -c 'CSMITH_OPTIONS=($CSMITH_OPTIONS_TEXT); one {}' > "$KEEP/verdicts.txt"
results=$(cat "$KEEP/verdicts.txt")
printf '%s\n' "$results" | awk '$2 != "agree" && $2 != "budget" && $2 != "unbuilt"' | sort -n || true
n=$(printf '%s\n' "$results" | grep -c . || true)
verdict() { printf '%s\n' "$results" | awk -v v="$1" '$2 == v' ; }
agree=$(verdict agree | grep -c . || true)
differ=$(verdict differ | grep -c . || true)
budget=$(verdict budget | grep -c . || true)
failed=$((n - agree - differ - budget))
# Why programs failed to build at both levels (the target's limits, the
# language the compiler takes): the first message's number and text.
verdict unbuilt | sed -E 's/^[0-9]+ unbuilt //; s/^.*(Error|Fatal)-?([0-9]+) ?:? ?/\1-\2: /' |
  sed -E "s/'[^']*'/'...'/g; s/\"[^\"]*\"/\"...\"/g" | sort | uniq -c | sort -rn | sed 's/^/  unbuilt: /' || true
echo "$n programs, $agree agree, $differ differ, $failed fail to build"
[ "$budget" = 0 ] || echo "($budget ran out of the step budget at -O0 and were not compared:" \
  "$(verdict budget | cut -d' ' -f1 | sort -n | tr '\n' ' ' | sed 's/ $//'))"
bad=$(printf '%s\n' "$results" | awk '$2 != "agree" && $2 != "budget" && $2 != "unbuilt"' | grep -c . || true)
[ "$bad" = 0 ]

#!/usr/bin/env bash
# The toolchain's differential test: csmith writes random C programs with
# fixed seeds, each is built in four forms (-O0, -O3, -O0 -g, -O3 -g) and
# run on the simulator stand-in, and all four must print the same checksum,
# end with the same line and exit alike.  With --peer each program is also
# built by a peer compiler whose int is 16 bits wide too (avr-gcc -O1 for an
# ATmega2560) and run on its simulator (simavr), and must print what the
# -O0 form prints and exit alike.
#
#   tools/difftest/difftest.sh [--set NAME] [--out DIR] [--first SEED]
#                              [--count N] [--jobs J] [--keep DIR]
#                              [--steps N] [--seeds LIST] [--vornrun PATH]
#                              [--peer]
#
# --set chooses the csmith options (below; default plain), --out is the
# build folder (out) whose run tree's toolchain builds the programs,
# --vornrun the simulator stand-in (default that of --out; the release
# build has none, and its toolchain builds about five times faster),
# --seeds a file of seeds, one a line (instead of --first and --count).
# Programs that differ or fail are kept in --keep (default
# difftest-failures) with their logs, beside verdicts.txt, one line a
# program.  Prints one line a failure and then "N programs, M agree, K
# differ, F fail to build, B out of steps"; with --peer then "peer: M
# agree, K differ, L differ where the targets may, B out of steps, T too
# large, F fail to build" over the programs whose four forms agree.  Exits
# 1 when any program differs (a program that builds in one form and not in
# another differs too), or makes a pass stop with an internal error or a
# signal, or fails to build without a message, or differs from the peer;
# 77 when csmith (or, with --peer, avr-gcc or simavr) is not installed.
#
# The peer's platform (avr/platform.c) writes the program's console to the
# UART and ends it with "exit" and the status; its cycle budget is 16
# cycles a step of --steps.  The targets legitimately differ in the layout
# of structures (the order and units of bit fields, padding, the width of
# pointers) and so in what one member of a union reads after another was
# written.  A program that differs from the peer and has unions is built
# again on both sides with each union made a structure: when the two then
# agree, the difference came from the layout ("differ where the targets
# may", kept with the failures for a look); when they still differ, it is a
# difference.  A program too large for the peer (its memory, or its stack
# grown into its data) or out of its budget there is counted apart.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
SET=plain OUT=out FIRST=1 COUNT=100 JOBS=2 KEEP=difftest-failures STEPS=20000000 SEEDS="" VORNRUN="" PEER=0
while [ $# -gt 0 ]; do
  case "$1" in
    --set) SET=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --first) FIRST=$2; shift 2 ;;
    --count) COUNT=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    --keep) KEEP=$2; shift 2 ;;
    --steps) STEPS=$2; shift 2 ;;
    --seeds) SEEDS=$2; shift 2 ;;
    --vornrun) VORNRUN=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --peer) PEER=1; shift ;;
    *) echo "difftest: unknown option $1" >&2; exit 2 ;;
  esac
done
OUT=$(cd "$OUT" && pwd)
ROOT=$OUT/root
[ -n "$VORNRUN" ] || VORNRUN=$OUT/tests/vornrun
command -v csmith > /dev/null || { echo "difftest: csmith is not installed (apt-get install csmith)" >&2; exit 77; }
[ -x "$ROOT/bin/qrdrive" ] && [ -x "$VORNRUN" ] || { echo "difftest: build qrdrive and vornrun first" >&2; exit 2; }
if [ "$PEER" = 1 ]; then
  for tool in avr-gcc simavr; do
    command -v $tool > /dev/null ||
      { echo "difftest: $tool is not installed (apt-get install gcc-avr avr-libc simavr)" >&2; exit 77; }
  done
fi
# The peer's budget: Timer1 overflows of 2^26 cycles, 16 cycles a step.
PEER_BUDGET=$(((STEPS * 16 + 67108863) / 67108864))

# Options that suit the target in every set: no long long or 64-bit
# arithmetic, main without arguments; and but for the defaults set small
# arrays and structs.
COMMON=(--no-longlong --no-math64 --no-argc --no-builtins)
SMALL=(--max-array-dim 2 --max-array-len-per-dim 4 --max-struct-fields 5 --max-union-fields 3 --max-funcs 6
       --max-block-depth 4)
# The sets:
#   plain      no bit-fields and no packing pragma
#   bitfields  bit-fields (narrowed to the 16-bit int), packed structures,
#              unions and volatiles
#   pointers   deeper pointers, volatile and const pointers, unions and
#              volatiles, no bit-fields and no packing pragma
#   defaults   csmith's own sizes and features (bit-fields among them) but
#              for the packing pragma and unions
case "$SET" in
  plain) SET_OPTIONS=("${SMALL[@]}" --no-packed-struct --no-bitfields) ;;
  bitfields) SET_OPTIONS=("${SMALL[@]}" --bitfields --packed-struct --unions --volatiles) ;;
  pointers) SET_OPTIONS=("${SMALL[@]}" --no-packed-struct --no-bitfields --pointers --max-pointer-depth 3 --volatiles
                         --volatile-pointers --const-pointers --unions) ;;
  defaults) SET_OPTIONS=(--no-packed-struct --no-unions) ;;
  *) echo "difftest: unknown set $SET (plain, bitfields, pointers or defaults)" >&2; exit 2 ;;
esac
CSMITH_OPTIONS=("${COMMON[@]}" "${SET_OPTIONS[@]}")

# The four forms: their names and compile options.
FORMS=(O0 O3 O0g O3g)
form_options() {
  case "$1" in
    O0) echo "-O0" ;;
    O3) echo "-O3" ;;
    O0g) echo "-O0 -g" ;;
    O3g) echo "-O3 -g" ;;
  esac
}

# Makes csmith's program one for this target: bit-fields wider than the
# 16-bit int are narrowed (a width w over 16 becomes (w - 1) % 16 + 1), and
# the packing pragma's push and pop, which the compiler does not take,
# become nothing and a return to the default packing.
fit_target() {
  sed -E -i \
    -e 's/^[ \t]*#pragma pack\(push\)[ \t]*$//' \
    -e 's/^[ \t]*#pragma pack\(pop\)[ \t]*$/#pragma pack()/' "$1"
  awk '{
    if (match($0, /^[ \t]*(const |volatile )*(signed|unsigned)( +f[0-9]+)? *: *[0-9]+;/)) {
      n = split($0, parts, ":")
      w = parts[n] + 0
      if (w > 16) { w = (w - 1) % 16 + 1; sub(/:[ \t]*[0-9]+;/, ": " w ";") }
    }
    print
  }' "$1" > "$1.fit" && mv "$1.fit" "$1"
}

generate() {  # seed [more csmith options]: writes prog.c
  local seed=$1
  shift
  csmith --seed "$seed" "${CSMITH_OPTIONS[@]}" "$@" -o prog.c > /dev/null 2>&1 || return 1
  fit_target prog.c
}

# The peer's build and run of a source: writes <name>.peer (its console)
# and prints its closing line ("exit <n>", "budget" or "stack"), "large"
# when the program does not fit the peer's memory, or "unbuilt <message>".
peer_run() {  # source name
  if ! avr-gcc -mmcu=atmega2560 -O1 -w -I"$HERE/include" -DBUDGET="$PEER_BUDGET" "$1" "$HERE/avr/platform.c" \
         -o "$2.elf" > "$2.build.log" 2>&1; then
    if grep -q -E "overflowed|will not fit|not within region" "$2.build.log"; then echo large; else
      echo "unbuilt $(grep -m 1 -E 'error' "$2.build.log" || true)"; fi
    return
  fi
  timeout 600 simavr -m atmega2560 "$2.elf" > /dev/null 2> "$2.raw" || true
  # simavr writes each UART line to its standard error, coloured and with
  # a "." for the line feed.
  sed -E 's/\x1b\[[0-9;]*m//g; s/\.$//' "$2.raw" | grep -v -E '^$|^Loaded ' > "$2.lines" || true
  local last
  last=$(tail -n 1 "$2.lines")
  head -n -1 "$2.lines" > "$2.peer"
  case "$last" in
    "exit "* | budget) echo "$last" ;;
    stack) echo large ;;
    *) echo "hung" ;;
  esac
}

# The -O0 form of a source on the simulator stand-in: writes <name>.out and
# prints "exit <n>", "budget" or the closing line, or "unbuilt".
vorn_run() {  # source name
  timeout 120 "$ROOT/bin/qrdrive" -Ao -O0 -w0 -I"$HERE/include" -c "$1" -o "$2.rel" > "$2.compile.log" 2>&1 &&
    timeout 60 "$ROOT/bin/qrdrive" -w0 -la "$2.rel" VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o "$2.abs" \
      > "$2.link.log" 2>&1 && [ -f "$2.abs" ] || { echo unbuilt; return; }
  timeout 600 "$VORNRUN" --steps "$STEPS" "$2.abs" > "$2.out" 2> "$2.err" || true
  local last
  last=$(tail -n 1 "$2.err")
  case "$last" in
    "halt: exit "*) echo "${last#halt: }" ;;
    budget*) echo budget ;;
    *) echo "$last" ;;
  esac
}

# The peer comparison of a program whose four forms agree: prints the
# verdict's word and detail.
peer() {
  local mine theirs
  mine=$(tail -n 1 runO0.err)
  mine=${mine#halt: }
  theirs=$(peer_run prog.c peer)
  case "$theirs" in
    large) echo "peer-large"; return ;;
    budget | hung) echo "peer-budget $theirs"; return ;;
    unbuilt*) echo "peer-unbuilt ${theirs#unbuilt }"; return ;;
  esac
  if [ "$mine" = "$theirs" ] && cmp -s runO0.out peer.peer; then
    echo "peer-agree"
    return
  fi
  local detail
  detail="vorn: $mine $(head -c 40 runO0.out | tr '\n' ' ')/ peer: $theirs $(head -c 40 peer.peer | tr '\n' ' ')"
  # csmith names its unions U0, U1 and so on.
  if grep -q -E "\<union U[0-9]+\>" prog.c; then
    # The same program with structures for unions: the layout of the
    # targets no longer shows.
    sed -E 's/\<union (U[0-9]+)\>/struct \1/g' prog.c > structs.c
    local a b
    a=$(vorn_run structs.c structs-vorn)
    b=$(peer_run structs.c structs-peer)
    if [ "$a" = "$b" ] && [ "$a" != unbuilt ] && cmp -s structs-vorn.out structs-peer.peer; then
      echo "peer-layout $detail"
      return
    fi
    detail+=" (as structures: vorn $a, peer $b)"
  fi
  echo "peer-differ $detail"
}

# One program: prints "<seed> <verdict> <detail>".
one() {
  local seed=$1 work
  work=$(mktemp -d "${TMPDIR:-/tmp}/difftest.XXXXXX")
  (
    cd "$work"
    export TMP=$work TEMP=$work
    generate "$seed" || { echo "$seed generator"; exit 0; }
    # C89 wants constant initialisers for automatic arrays: a program that
    # initialises one with addresses (224) or with elements' addresses at
    # variable indexes (240) is written again without arrays.
    if "$ROOT/bin/qrparse" -w0 -I"$HERE/include" prog.c prog.ir 2>&1 | grep -q -e '-Error-224' -e '-Error-240'; then
      generate "$seed" --no-arrays || { echo "$seed generator"; exit 0; }
    fi
    rm -f prog.ir
    local form built=() status=() spent=()
    for form in "${FORMS[@]}"; do
      # shellcheck disable=SC2046
      if timeout 120 "$ROOT/bin/qrdrive" -Ao $(form_options "$form") -w0 -I"$HERE/include" -c prog.c -o "$form.rel" \
           > "compile$form.log" 2>&1 && [ -f "$form.rel" ] &&
         timeout 60 "$ROOT/bin/qrdrive" -w0 -la "$form.rel" VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib \
           -o "$form.abs" > "link$form.log" 2>&1 && [ -f "$form.abs" ]; then
        built+=(1)
        # A program out of steps at -O0 is not compared: the other forms
        # are built (a build that fails in one of them still differs) but
        # not run.
        if [ "${spent[0]:-0}" = 1 ]; then
          status+=(-); spent+=(0)
          continue
        fi
        # -O0 has the budget; the other forms twice as much, so that only a
        # program that halts at -O0 and not in another form differs there.
        local steps=$STEPS
        [ "$form" = O0 ] || steps=$((STEPS * 2))
        set +e
        timeout 600 "$VORNRUN" --steps "$steps" "$form.abs" > "run$form.out" 2> "run$form.err"
        status+=($?)
        set -e
        if grep -q "^budget" "run$form.err"; then spent+=(1); else spent+=(0); fi
      else
        built+=(0); status+=(-); spent+=(0)
      fi
    done
    local internal="" i
    internal=$(grep -h -E -e '-Compiler Error-|-70[01]:|signal|exited|Makecode|allocation error' compile*.log \
               2> /dev/null | head -n 1 || true)
    # A compile or link that fails without a message stopped on a signal.
    for i in "${!FORMS[@]}"; do
      form=${FORMS[$i]}
      if [ -z "$internal" ] && [ "${built[$i]}" = 0 ] &&
         ! grep -q -E 'Error|Fatal' "compile$form.log" "link$form.log" 2> /dev/null; then
        internal="$form: the build failed without a message"
      fi
    done
    local all="${built[*]}"
    if [ -n "$internal" ]; then
      echo "$seed internal $internal"
    elif [ "$all" = "0 0 0 0" ]; then
      echo "$seed unbuilt $(grep -h -m 1 -E 'Error|Fatal' compileO0.log linkO0.log 2> /dev/null | head -n 1 || true)"
    elif [ "$all" != "1 1 1 1" ]; then
      local first
      first=$(for f in "${FORMS[@]}"; do [ -f "$f.abs" ] || grep -h -m 1 -E 'Error|Fatal' "compile$f.log" "link$f.log" 2> /dev/null; done | head -n 1 || true)
      echo "$seed differ built O0 ${built[0]} O3 ${built[1]} O0g ${built[2]} O3g ${built[3]}: $first"
    elif [ "${spent[0]}" = 1 ]; then
      echo "$seed budget"
    else
      local same=1
      for i in 1 2 3; do
        form=${FORMS[$i]}
        if [ "${status[$i]}" != "${status[0]}" ] || ! cmp -s runO0.out "run$form.out" ||
           [ "$(tail -n 1 runO0.err)" != "$(tail -n 1 "run$form.err")" ]; then
          same=0
        fi
      done
      if [ "$same" = 1 ] && [ "$PEER" = 1 ]; then
        local p
        p=$(peer)
        if [ "$p" = peer-agree ]; then echo "$seed agree"; else echo "$seed $p"; fi
      elif [ "$same" = 1 ]; then
        echo "$seed agree"
      else
        local detail=""
        for form in "${FORMS[@]}"; do
          detail+="$form: $(tail -n 1 "run$form.err") $(head -c 40 "run$form.out" | tr '\n' ' ')/ "
        done
        echo "$seed differ $detail"
      fi
    fi
  ) > "$work/verdict" 2>&1 || echo "$seed internal script error" > "$work/verdict"
  cat "$work/verdict"
  case "$(cut -d' ' -f2 "$work/verdict")" in
    agree | budget | unbuilt | peer-large | peer-budget | peer-unbuilt) rm -rf "$work" ;;
    *) mkdir -p "$KEEP"; rm -rf "${KEEP:?}/$seed"; mv "$work" "$KEEP/$seed" ;;
  esac
}
export -f one generate fit_target form_options peer peer_run vorn_run
export HERE ROOT VORNRUN STEPS KEEP PEER PEER_BUDGET
export CSMITH_OPTIONS_TEXT="${CSMITH_OPTIONS[*]}" FORMS_TEXT="${FORMS[*]}"

if [ -n "$SEEDS" ]; then
  list=$(grep -v '^#' "$SEEDS" | sed '/^$/d')
else
  list=$(seq "$FIRST" $((FIRST + COUNT - 1)))
fi
KEEP=$(mkdir -p "$KEEP" && cd "$KEEP" && pwd)
export KEEP
# One verdict a line in the order the programs end (a long run can be
# watched there).
run() {  # jobs: the programs of standard input
  xargs -P "$1" -I{} bash -c 'CSMITH_OPTIONS=($CSMITH_OPTIONS_TEXT); FORMS=($FORMS_TEXT); one {}'
}
unfinished() {  # the seeds of the list without a verdict
  printf '%s\n' $list | sort > "$KEEP/seeds.txt"
  cut -d' ' -f1 "$KEEP/verdicts.txt" | sort | comm -23 "$KEEP/seeds.txt" - || true
  rm -f "$KEEP/seeds.txt"
}
printf '%s\n' $list | run "$JOBS" > "$KEEP/verdicts.txt"
# A program whose run was ended from outside (a busy machine's memory) left
# no verdict: it runs once more, and fails when it leaves none again.
unfinished | run 1 >> "$KEEP/verdicts.txt"
unfinished | sed 's/$/ internal no verdict/' >> "$KEEP/verdicts.txt"
results=$(cat "$KEEP/verdicts.txt")
# Programs outside the peer's reach are no failures.
quiet='$2 != "agree" && $2 != "budget" && $2 != "unbuilt" && $2 != "peer-large" && $2 != "peer-budget" && $2 != "peer-unbuilt"'
printf '%s\n' "$results" | awk "$quiet" | sort -n || true
n=$(printf '%s\n' "$results" | grep -c . || true)
verdict() { printf '%s\n' "$results" | awk -v v="$1" '$2 == v' ; }
count() { verdict "$1" | grep -c . || true; }
peerAgree=$(count agree)
peerDiffer=$(count peer-differ)
peerLayout=$(count peer-layout)
peerBudget=$(count peer-budget)
peerLarge=$(count peer-large)
peerUnbuilt=$(count peer-unbuilt)
# The four forms agreed in a program compared with the peer.
agree=$((peerAgree + peerDiffer + peerLayout + peerBudget + peerLarge + peerUnbuilt))
differ=$(count differ)
budget=$(count budget)
failed=$((n - agree - differ - budget))
# Why programs failed to build in every form (the target's limits, the
# language the compiler takes): the first message's number and text.
verdict unbuilt | sed -E 's/^[0-9]+ unbuilt //; s/^.*(Error|Fatal)-?([0-9]+) ?:? ?/\1-\2: /' |
  sed -E "s/'[^']*'/'...'/g; s/\"[^\"]*\"/\"...\"/g" | sort | uniq -c | sort -rn | sed 's/^/  unbuilt: /' || true
echo "$n programs, $agree agree, $differ differ, $failed fail to build, $budget out of steps"
[ "$budget" = 0 ] || echo "(out of the step budget at -O0, not compared:" \
  "$(verdict budget | cut -d' ' -f1 | sort -n | tr '\n' ' ' | sed 's/ $//'))"
if [ "$PEER" = 1 ]; then
  echo "peer: $peerAgree agree, $peerDiffer differ, $peerLayout differ where the targets may, $peerBudget out of steps," \
    "$peerLarge too large, $peerUnbuilt fail to build"
fi
bad=$(printf '%s\n' "$results" | awk "$quiet"' && $2 != "peer-layout"' | grep -c . || true)
[ "$bad" = 0 ]

#!/usr/bin/env bash
# Runs every benchmark and writes bench/README.md: one table of each
# benchmark, its peer, its goal and its figure then and now (paired runs:
# median, min-max), with the commit, the machine's core count and the load.
#
#   bench/table.sh [out folder] [--with-build-time] [--only NAME,...] [--runs N]
#
# The out folder is a release build (cmake --preset release; cmake --build
# --preset release -j 4); default out/release.  bench/build-time.sh (a cold
# build of the whole tree) runs only with --with-build-time.  With --only,
# just the named benchmarks (program or script names) run: their rows are
# replaced, the other rows stay as they are, and the head names the commit
# and load of the rows measured anew.  A Google Benchmark program that
# prints no figure of its own runs N times in all (default 3) for the
# median, minimum and maximum of its times.  The rows written are printed
# as well.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/out/release
with_build_time=0
only=""
expect_only=0
runs=3
expect_runs=0
for arg in "$@"; do
  if [ "$expect_only" = 1 ]; then
    only=",$arg,"
    expect_only=0
    continue
  fi
  if [ "$expect_runs" = 1 ]; then
    runs=$arg
    expect_runs=0
    continue
  fi
  case "$arg" in
    --with-build-time) with_build_time=1 ;;
    --only) expect_only=1 ;;
    --only=*) only=",${arg#--only=}," ;;
    --runs) expect_runs=1 ;;
    --runs=*) runs=${arg#--runs=} ;;
    *) out=$(cd "$arg" && pwd) ;;
  esac
done
[ "$expect_only" = 0 ] || { echo "--only needs a list of benchmark names" >&2; exit 1; }
[ "$expect_runs" = 0 ] && [[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "--runs needs a count of 1 or more" >&2; exit 1; }
[ -z "$only" ] || [ -f "$src/bench/README.md" ] || { echo "--only needs an existing bench/README.md" >&2; exit 1; }
# Whether a benchmark runs this time.
wanted() { [ -z "$only" ] || [[ $only == *",$1,"* ]]; }
[ -d "$out/bench" ] || { echo "no benchmarks in $out/bench: build the release preset first" >&2; exit 1; }
command -v python3 > /dev/null || { echo "python3 is needed to read the benchmarks' JSON" >&2; exit 1; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rows"

# One row per figure: name \t what \t peer \t figure.
row() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >> "$work/rows"; }

# The "ratio ...", "peak ..." and "figure ..." lines a benchmark printed,
# as rows.
ratio_rows() {
  local name=$1 log=$2 found=0 line rest what peer figure
  while IFS= read -r line; do
    rest=${line#ratio }
    figure=${rest##*: }
    rest=${rest%: *}
    if [[ $rest == *" / "* ]]; then
      what=${rest%% / *}
      peer=${rest#* / }
    else
      what=$rest
      peer="-"
    fi
    row "$name" "$what" "$peer" "$figure"
    found=1
  done < <(grep -E '^ratio .*: ' "$log" || true)
  while IFS= read -r line; do
    rest=${line#peak }
    row "$name" "peak memory of ${rest%: *}" "the file's size" "${rest##*: }"
  done < <(grep -E '^peak .*: ' "$log" || true)
  # "figure <what> / <peer>: <text>": a figure that is not a ratio (a rate
  # against a goal, with its rounds' minimum and maximum).
  while IFS= read -r line; do
    rest=${line#figure }
    row "$name" "${rest%% / *}" "$(printf '%s' "${rest#* / }" | sed 's/: .*//')" "${rest#*: }"
    found=1
  done < <(grep -E '^figure .* / .*: ' "$log" || true)
  [ "$found" = 1 ]
}

# Counters of Google Benchmark JSON files (runs of one benchmark) for a
# benchmark without a ratio line: its own figures, the time per iteration
# as the median of the runs with their minimum and maximum, and the
# counters it sets (their medians).
json_rows() {
  python3 - "$@" >> "$work/rows" << 'EOF'
import json, sys
name, paths = sys.argv[1], sys.argv[2:]
skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
        "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name",
        "aggregate_unit", "label", "error_occurred", "error_message"}
runs, failed, order = {}, {}, []
for path in paths:
    try:
        data = json.load(open(path))
    except Exception:
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration":
            continue
        key = b.get("run_name", b["name"])
        if key not in runs:
            runs[key] = []
            order.append(key)
        if b.get("error_occurred"):
            failed[key] = b.get("error_message", "")
        else:
            runs[key].append(b)
if not order:
    print(f"{name}\t-\t-\tdid not run")
    sys.exit()
def median(v):
    v = sorted(v)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2
for key in order:
    if key in failed or not runs[key]:
        print(f"{name}\t{key}\t-\tfailed: {failed.get(key, '')}")
        continue
    bs = runs[key]
    times = [b["real_time"] for b in bs]
    parts = [f"{median(times):.3g} {bs[0]['time_unit']} (min {min(times):.3g}, max {max(times):.3g}, {len(bs)} runs)"]
    for k, v in bs[0].items():
        if k not in skip and isinstance(v, (int, float)):
            parts.append(f"{k}={median([b.get(k, v) for b in bs]):.3g}")
    print(f"{name}\t{key}\t-\t{', '.join(parts)}")
EOF
}

for program in "$out"/bench/*_bench; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  wanted "$name" || continue
  echo "running $name" >&2
  log=$work/$name.log
  status=0
  "$program" --benchmark_format=console --benchmark_out="$work/$name.json" --benchmark_out_format=json \
    > "$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    # What it measured before it failed stays.
    row "$name" "-" "-" "failed (status $status)"
    ratio_rows "$name" "$log" || true
    continue
  fi
  ratio_rows "$name" "$log" && continue
  # Its own figures: more runs for the median and the spread.
  [ "$runs" -gt 1 ] && "$program" --benchmark_repetitions=$((runs - 1)) --benchmark_format=console \
    --benchmark_out="$work/$name.more.json" --benchmark_out_format=json > "$log.more" 2>&1 || true
  json_rows "$name" "$work/$name.json" "$work/$name.more.json"
done

script_figure() {
  local name=$1; shift
  wanted "$name" || return 0
  local log=$work/$name.log
  echo "running $name" >&2
  if ! "$@" > "$log" 2>&1; then
    row "$name" "-" "-" "failed: $(tail -n 1 "$log")"
    return
  fi
  ratio_rows "$name" "$log" || row "$name" "-" "-" "$(tail -n 1 "$log")"
}
script_figure forge_noop.sh sh "$src/bench/forge_noop.sh" "$out"
script_figure forge_growth.sh sh "$src/bench/forge_growth.sh" "$out"
script_figure forge_build.sh sh "$src/bench/forge_build.sh" "$out"
script_figure compile_ratio.sh sh "$src/bench/compile_ratio.sh" "$out"
script_figure qrparse_c89_ratio.sh bash "$src/bench/qrparse_c89_ratio.sh" "$out"
script_figure qrgen_c89_ratio.sh sh "$src/bench/qrgen_c89_ratio.sh" "$out"
script_figure qrtrans_throughput.sh sh "$src/bench/qrtrans_throughput.sh" "$out"
script_figure idle_cpu.sh sh "$src/bench/idle_cpu.sh" "$out"
if [ "$with_build_time" = 1 ]; then
  script_figure build-time.sh bash "$src/bench/build-time.sh" -j 2 --pin
elif wanted build-time.sh; then
  row build-time.sh "cold configure, build and test, pinned to 2 cores" "-" "not run here (bench/table.sh --with-build-time)"
fi

# Every row measured now: benchmark, what, peer, figure.
sed -e 's/\t/ | /g' "$work/rows"

commit=$(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo "-")
[ -z "$(git -C "$src" status --porcelain 2>/dev/null)" ] || commit="$commit (with changes)"

# The README written anew (or, with --only, the named benchmarks' rows
# replaced): each row with its goal (bench/goals.tsv) and its figure then
# (the README before) and now; the notes after the table stay.
python3 "$src/bench/table_write.py" "$src/bench/README.md" "$work/rows" "$src/bench/goals.tsv" "$commit" \
  "$(date -u +%Y-%m-%d)" "$(nproc) cores ($(uname -m))" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)" "$only"
if [ -n "$only" ]; then
  echo "wrote $src/bench/README.md (rows of ${only//,/ })" >&2
else
  echo "wrote $src/bench/README.md" >&2
fi

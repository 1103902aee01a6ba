# Paired runs for the shell benchmarks (sourced): each round times the
# project's command and the peer's back to back; prints the median of the
# rounds' ratios with their minimum and maximum, in the line form of
# paired.h that bench/table.sh collects:
#   ratio <what> / <peer>: <median> (min <a>, max <b>, <n> paired runs)
#
#   paired_ratio ROUNDS WHAT PEER OURS THEIRS
# OURS and THEIRS are commands (shell functions) run without arguments;
# either failing ends the script.

paired_now() { date +%s%N; }

paired_ratio() {
  _rounds=$1 _what=$2 _peer=$3 _ours=$4 _theirs=$5
  _list=""
  _n=0
  while [ "$_n" -lt "$_rounds" ]; do
    _t0=$(paired_now); "$_ours" > /dev/null || { echo "$_what failed" >&2; exit 1; }
    _t1=$(paired_now); "$_theirs" > /dev/null || { echo "$_peer failed" >&2; exit 1; }
    _t2=$(paired_now)
    _list="$_list $(awk -v a=$((_t1 - _t0)) -v b=$((_t2 - _t1)) 'BEGIN { printf "%.6f", (b > 0 ? a / b : 0) }')"
    _n=$((_n + 1))
  done
  printf '%s\n' $_list | sort -g | awk -v what="$_what" -v peer="$_peer" '
    { v[NR] = $1 }
    END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "ratio %s / %s: %.3g (min %.3g, max %.3g, %d paired runs)\n", what, peer, m, v[1], v[NR], NR
    }'
}

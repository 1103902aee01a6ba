#!/usr/bin/env bash
# Runs a command on a few cores that busy loops keep full, as a small CI
# machine under load is: the command and the loops share the same cores.
#   tools/load/underload.sh [--cores LIST] [--busy N] -- command...
# LIST is taskset's (default "0,1": two cores), N the busy loops on them
# (default 4).  The loops end with the command; its exit status is the
# script's.
set -euo pipefail
CORES=0,1 BUSY=4
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) CORES=$2; shift 2 ;;
    --busy) BUSY=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "underload: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: underload.sh [--cores LIST] [--busy N] -- command..." >&2; exit 2; }
command -v taskset > /dev/null || { echo "underload: taskset is not installed" >&2; exit 77; }
loops=()
stop() {
  for pid in "${loops[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait "${loops[@]}" 2> /dev/null || true
}
trap stop EXIT
for _ in $(seq "$BUSY"); do
  taskset -c "$CORES" sh -c 'while :; do :; done' &
  loops+=($!)
done
set +e
taskset -c "$CORES" "$@"
status=$?
set -e
exit $status

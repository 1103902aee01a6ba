#!/bin/sh
# What an idle IDE costs: starts out/root/bin/zelt on a private Xvfb
# (1600x1000, drawing into pixels) in a scratch home and registry, waits
# until its main frame is on the X server, then reads the process's CPU
# time from /proc/<pid>/stat over a span and prints it as a share of one
# core.  Usage: bench/idle_cpu.sh [out folder] [seconds]
set -eu
OUT=${1:-out}
SPAN=${2:-10}
ZELT=$(cd "$OUT" && pwd)/root/bin/zelt
[ -x "$ZELT" ] || { echo "build the run tree first ($ZELT is missing)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "xwininfo (x11-utils) is not installed" >&2; exit 1; }

DIR=$(mktemp -d)
XPID=""
ZPID=""
# Each step runs whatever the one before answered (a killed program's
# status would stop the script under set -e and leave the X server running).
cleanup() {
  if [ -n "$ZPID" ]; then kill "$ZPID" 2>/dev/null || true; wait "$ZPID" 2>/dev/null || true; fi
  if [ -n "$XPID" ]; then kill "$XPID" 2>/dev/null || true; wait "$XPID" 2>/dev/null || true; fi
  rm -rf "$DIR"
}
trap cleanup EXIT INT TERM

# The first free display number from 150.
N=150
while [ -e /tmp/.X$N-lock ] || [ -e /tmp/.X11-unix/X$N ]; do N=$((N + 1)); done
Xvfb :$N -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
waited=0
until xwininfo -display :$N -root >/dev/null 2>&1; do
  waited=$((waited + 1))
  [ $waited -lt 300 ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done

mkdir -p "$DIR/home"
cd "$DIR"
env -i PATH=/usr/bin:/bin HOME="$DIR/home" ZELT_REGISTRY="$DIR/registry.txt" TEMP="$DIR" TMP="$DIR" \
  XDG_CACHE_HOME="${XDG_CACHE_HOME:-${HOME:-$DIR}/.cache}" DISPLAY=:$N ZELT_RASTER=1 "$ZELT" >"$DIR/zelt.log" 2>&1 &
ZPID=$!
# Up: its main frame is a viewable X window titled with the caption.
waited=0
until xwininfo -display :$N -root -tree 2>/dev/null | grep -q '"Zelt'; do
  kill -0 "$ZPID" 2>/dev/null || { echo "zelt ended at start:" >&2; cat "$DIR/zelt.log" >&2; exit 1; }
  waited=$((waited + 1))
  [ $waited -lt 600 ] || { echo "zelt showed no frame within a minute" >&2; exit 1; }
  sleep 0.1
done
# Start-up's own work settles first.
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$ZPID/stat"; }
HZ=$(getconf CLK_TCK)
before=$(ticks)
sleep "$SPAN"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$HZ" -v s="$SPAN" \
  'BEGIN { printf "idle zelt on Xvfb: %.2f%% of a core over %d s (%d ticks)\n", 100 * t / hz / s, s, t }'

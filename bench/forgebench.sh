# What the make engine's shell benchmarks share (sourced after OUT and RUNS
# are set): paired.sh, the runner out/bench/forgerun in RUNNER, GNU make as
# the peer, and a new temporary folder, current and removed at the end.
. "$(cd "$(dirname "$0")" && pwd)/paired.sh"
RUNNER=$(cd "$OUT" && pwd)/bench/forgerun
[ -x "$RUNNER" ] || { echo "build the target forgerun first" >&2; exit 1; }
command -v make >/dev/null || { echo "GNU make is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
cd "$DIR"

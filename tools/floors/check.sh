#!/usr/bin/env bash
# The include floors: tools/floors/check.py says what is checked.
#   tools/floors/check.sh [--build <binary dir>] [--list]
# Exits 1 naming the lines that break them; 77 when python3, the build's
# compile_commands.json or the git checkout is missing.
command -v python3 > /dev/null || { echo "floors: python3 is not installed" >&2; exit 77; }
exec python3 "$(dirname "$0")/check.py" "$@"

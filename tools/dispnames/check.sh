#!/usr/bin/env bash
# The calls by member name against the dispatch tables: tools/dispnames/check.py
# says what is checked.
#   tools/dispnames/check.sh [--build <binary dir>] [--list] [--jobs N]
# Exits 1 naming the calls that do not fit; 77 when python3 or the build's
# compile_commands.json is missing.
command -v python3 > /dev/null || { echo "dispnames: python3 is not installed" >&2; exit 77; }
exec python3 "$(dirname "$0")/check.py" "$@"

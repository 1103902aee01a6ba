#!/usr/bin/env bash
# Every question and dialog of the product has an owner: tools/owners/check.py
# says what is checked.
#   tools/owners/check.sh [--root <source dir>] [--list]
# Exits 1 naming the calls without one; 77 when python3 is missing.
command -v python3 > /dev/null || { echo "owners: python3 is not installed" >&2; exit 77; }
exec python3 "$(dirname "$0")/check.py" "$@"

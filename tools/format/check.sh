#!/usr/bin/env bash
# The C++ sources follow the repository's .clang-format.  Checks every
# tracked .cpp and .h (C inputs of the toolchain's tests and the fuzz
# corpora are data, not code); with --fix, formats them instead.
#   tools/format/check.sh [--fix] [--jobs N]
# Exits 1 naming the files that differ; 77 when clang-format or the git
# checkout is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
FIX=0 JOBS=2
while [ $# -gt 0 ]; do
  case "$1" in
    --fix) FIX=1; shift ;;
    --jobs) JOBS=$2; shift 2 ;;
    *) echo "format: unknown option $1" >&2; exit 2 ;;
  esac
done
command -v clang-format > /dev/null || { echo "format: clang-format is not installed" >&2; exit 77; }
git rev-parse --git-dir > /dev/null 2>&1 || { echo "format: not a git checkout" >&2; exit 77; }
files=$(git ls-files '*.cpp' '*.h' | grep -v -E 'testdata/|corpus/|regress/|^dist/|/programs/|golden/' || true)
if [ "$FIX" = 1 ]; then
  printf '%s\n' "$files" | xargs -P "$JOBS" -n 100 clang-format -i
  exit 0
fi
bad=$({ printf '%s\n' "$files" | xargs -P "$JOBS" -n 100 clang-format --dry-run --Werror 2>&1 || true; } |
      sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "format: these files differ from .clang-format (tools/format/check.sh --fix formats them):"
  printf '  %s\n' $bad
  exit 1
fi
echo "format: $(printf '%s\n' "$files" | wc -l) files follow .clang-format"

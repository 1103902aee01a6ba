# Sourced by a check's selftest: moves into a fresh folder $tree, removed
# on exit, and defines put <path> <line>..., which writes a file of lines.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"

put() {
  mkdir -p "$(dirname "$1")"
  local path=$1
  shift
  printf '%s\n' "$@" > "$path"
}

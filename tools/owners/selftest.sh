#!/usr/bin/env bash
# The owner check on a small tree of its own, a table of call forms: each
# unowned form is named by file and line, each owned form passes, and an
# owner handed down by a caller is judged at the caller.  77 when python3 is
# missing.
set -euo pipefail
command -v python3 > /dev/null || exit 77
check="$(cd "$(dirname "$0")" && pwd)/check.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() {  # put <path> <line>...
  mkdir -p "$tree/$(dirname "$1")"
  local path=$1
  shift
  printf '%s\n' "$@" > "$tree/$path"
}
# Unowned, one a line: the check names each of them.
put debugger/runctl/src/bad.cpp \
  'void a() { MessageBoxA(nullptr, "t", nullptr, MB_OK); }' \
  'void b() { ::MessageBoxA(HWND(), "t", nullptr, MB_OK); }' \
  'void c() { MessageBoxA(HWND{}, "t", nullptr, MB_OK); }' \
  'void d(CWnd* w) { MessageBoxA(w ? w->m_hWnd : HWND(), "t", nullptr, MB_OK); }' \
  'void e() { MSGBOXPARAMSA p{}; p.hwndOwner = NULL; MessageBoxIndirectA(&p); }' \
  'INT_PTR Ask(HWND parent) { return DialogBoxParamA(inst, "x", parent, Proc, 0); }' \
  'void f() { Ask(HWND()); }' \
  'void g() { MessageBoxA(0, "t", nullptr, MB_OK); }'
# Owned: a window, the frame a question belongs to, a member box, the
# framework's DoModal, a caller's window, a comment's text.
put ide/treedesk/src/good.cpp \
  'void a() { MessageBoxA(m_hWnd, "t", nullptr, MB_OK); }' \
  'void b() { MessageBoxA(zui::QuestionOwner(), "t", nullptr, MB_OK); }' \
  'void c() { MessageBox("t", "c", MB_OK); }' \
  'void d() { CMyDialog dlg; dlg.DoModal(); }' \
  'INT_PTR Ask2(HWND parent) { return DialogBoxParamA(inst, "x", parent, Proc, 0); }' \
  'void e() { Ask2(GetSafeHwnd()); }' \
  '// MessageBoxA(nullptr, ...) in a comment is no call' \
  'void f(CWnd* w) { MessageBoxA(w ? w->m_hWnd : zui::QuestionOwner(), "t", nullptr, MB_OK); }'
# Tests and the layer's window system are not the product's.
put ide/treedesk/test/t_test.cpp 'void t() { MessageBoxA(nullptr, "t", nullptr, MB_OK); }'
put platform/ui/src/msgbox.cpp 'int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) { return 0; }'
set +e
out=$(python3 "$check" --root "$tree" 2>&1)
status=$?
set -e
fail() { echo "owners selftest: $*" >&2; echo "$out" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "status $status for a tree with unowned questions"
for line in 1 2 3 4 5 8; do
  grep -q "debugger/runctl/src/bad.cpp:$line:" <<< "$out" || fail "bad.cpp:$line not named"
done
grep -q "from debugger/runctl/src/bad.cpp:7: HWND()" <<< "$out" || fail "the caller of Ask not named"
if grep -q "good.cpp\|t_test.cpp\|platform/ui" <<< "$out"; then fail "an owned call or a test named"; fi
# Without the bad file the tree passes.
rm "$tree/debugger/runctl/src/bad.cpp"
python3 "$check" --root "$tree" > /dev/null || fail "the owned tree does not pass"
echo "owners selftest: every form judged as it should be"

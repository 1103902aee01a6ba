#!/usr/bin/env bash
# The named-call check on a small tree of its own: a name the table does
# not have, a call of the wrong kind (written out and given to a wrapper),
# a list of the wrong length (written out, through a wrapper that adds an
# out value, through ones that pass a list of their own, straight or
# through a wrapper that passes a list on, and a wrapper's default list), a
# call no row places, a row no call uses and a fake of another shape or
# name are each named; the calls of test code are not read; the tree
# without them passes.  77 when python3, git or the preprocessor is
# missing.
set -euo pipefail
command -v python3 > /dev/null || exit 77
command -v git > /dev/null || exit 77
command -v c++ > /dev/null || exit 77
check="$(cd "$(dirname "$0")" && pwd)/check.py"
. "$(cd "$(dirname "$0")/../floors" && pwd)/scratchtree.sh"
put windows/thingview/src/table.cpp \
  '#define THING_MEMBERS zo::Method<&T::Go, VT_I4>("Go"), zo::Method<&T::Count, VT_I4 | VT_BYREF>("Count"), \' \
  '  zo::Method<&T::Reset>("Reset"),' \
  'const zo::DispatchTable& DispatchTableOf(T*) {' \
  '  static const zo::DispatchTable table("IThing", IID_IThing, {THING_MEMBERS zo::PropGet<&T::Size, VT_I4>("Size")});' \
  '  return table;' \
  '}'
put windows/thingview/src/ask.cpp \
  'HRESULT AskLong(IDispatch* o, const char* name, std::initializer_list<VARIANT> in, LONG* out) {' \
  '  std::vector<VARIANT> all(in);' \
  '  all.push_back(zo::ByRef(out));' \
  '  return zo::Invoke(o, name, DISPATCH_METHOD, all.data(), all.size());' \
  '}' \
  'HRESULT CallKind(IDispatch* o, const char* name, WORD kind) { return zo::Invoke(o, name, kind, {}); }' \
  'HRESULT Ask(IDispatch* o, const char* name, LONG* out) {' \
  '  return zo::Invoke(o, name, DISPATCH_METHOD, {zo::ByRef(out)});' \
  '}' \
  'HRESULT Pass(IDispatch* o, const char* name, std::initializer_list<VARIANT> list = {}) {' \
  '  return zo::Invoke(o, name, DISPATCH_METHOD, list);' \
  '}' \
  'HRESULT Pair(IDispatch* o, const char* name) { return Pass(o, name, {zo::Long(1), zo::Long(2)}); }'
use() {
  put windows/thingview/src/use.cpp \
    'void Use(IDispatch* thing, IDispatch* other) {' \
    '  LONG n = 0;' \
    '  zo::Invoke(thing, "Go", DISPATCH_METHOD, {zo::Long(1)});' \
    '  AskLong(thing, "Count", {}, &n);' \
    '  AskLong(thing, "Count", {}, &n);' \
    '  CallKind(thing, "Size", DISPATCH_PROPERTYGET);' \
    '  Ask(thing, "Count", &n);' \
    "$@" \
    '}'
}
use '  zo::Invoke(thing, "Gone", DISPATCH_METHOD, {});' \
  '  zo::Invoke(thing, "Size", DISPATCH_METHOD, {});' \
  '  zo::Invoke(thing, "Go", DISPATCH_METHOD, {zo::Long(1), zo::Long(2)});' \
  '  AskLong(thing, "Count", {zo::Long(2)}, &n);' \
  '  CallKind(thing, "Go", DISPATCH_PROPERTYGET);' \
  '  zo::Invoke(other, "Go", DISPATCH_METHOD, {zo::Long(1)});' \
  '  Ask(thing, "Reset", &n);' \
  '  Pair(thing, "Go");' \
  '  Pass(thing, "Go");'
fake() {
  put windows/thingview/test/fake_test.cpp \
    'void F(IDispatch* thing) { zo::Invoke(thing, "NoSuchName", DISPATCH_METHOD, {}); }' \
    "void S(Scripted& s) { s.members[\"$2\"] = nullptr; }" \
    'const zo::DispatchTable& DispatchTableOf(Fake*) {' \
    "  static const zo::DispatchTable table(\"IThing\", IID_IThing, {$1});" \
    '  return table;' \
    '}'
}
fake 'zo::Method<&Fake::Go>("Go"), zo::Method<&Fake::Gone>("Gone")' Went
printf '%s\t%s\t%s\t%s\n' \
  windows/thingview/src/use.cpp Invoke thing thingview:IThing \
  windows/thingview/src/use.cpp AskLong thing thingview:IThing \
  windows/thingview/src/use.cpp CallKind thing thingview:IThing \
  windows/thingview/src/use.cpp Ask thing thingview:IThing \
  windows/thingview/src/use.cpp Pair thing thingview:IThing \
  windows/thingview/src/use.cpp Pass thing thingview:IThing \
  windows/thingview/src/gone.cpp Invoke thing thingview:IThing > rows.tsv
mkdir out
python3 - "$tree" << 'EOF'
import json, os, sys
root = sys.argv[1]
sources = ["windows/thingview/src/table.cpp", "windows/thingview/src/ask.cpp", "windows/thingview/src/use.cpp"]
commands = [{"directory": root, "file": s, "command": f"c++ -c {s}"} for s in sources]
json.dump(commands, open(os.path.join(root, "out", "compile_commands.json"), "w"))
EOF
git init -q . && git add -A

fail() { echo "dispnames selftest: $*" >&2; exit 1; }
status=0
output=$(python3 "$check" --root "$tree" --build "$tree/out" --rows "$tree/rows.tsv") || status=$?
[ "$status" = 1 ] || fail "a tree with findings exits $status, not 1: $output"
expect() { grep -qF -- "$1" <<< "$output" || fail "not reported: $1 (the check said: $output)"; }
expect 'use.cpp:8: Invoke(..., "Gone"): thingview:IThing has no member "Gone"'
expect 'use.cpp:9: Invoke(..., "Size"): thingview:IThing'"'"'s "Size" is a PropGet, called as Method'
expect 'use.cpp:10: Invoke(..., "Go"): thingview:IThing'"'"'s "Go" takes 1 argument(s), given 2'
expect 'use.cpp:11: AskLong(..., "Count"): thingview:IThing'"'"'s "Count" takes 1 argument(s), given 1 (and 1 the wrapper adds)'
expect 'use.cpp:12: CallKind(..., "Go"): thingview:IThing'"'"'s "Go" is a Method, called as PropGet'
expect 'use.cpp:13: Invoke(..., "Go"): no rule says which interface answers it'
expect 'use.cpp:14: Ask(..., "Reset"): thingview:IThing'"'"'s "Reset" takes 0 argument(s), given 1 (as the wrapper passes them)'
expect 'use.cpp:15: Pair(..., "Go"): thingview:IThing'"'"'s "Go" takes 1 argument(s), given 2 (as the wrapper passes them)'
expect 'use.cpp:16: Pass(..., "Go"): thingview:IThing'"'"'s "Go" takes 1 argument(s), given 0'
expect 'rows.tsv:7: no call of Invoke on thing in windows/thingview/src/gone.cpp any more; remove the row'
expect 'fake_test.cpp:4: the fake IThing'"'"'s "Go" is a Method of 0 argument(s), the product'"'"'s a Method of 1'
expect 'fake_test.cpp:4: the fake IThing answers "Gone", which no table has'
expect 'fake_test.cpp:2: the scripted fake answers "Went", which no table has'
! grep -q 'NoSuchName' <<< "$output" || fail "the calls of test code are read: $output"
! grep -q 'use.cpp:[3-7]:' <<< "$output" || fail "a call that fits is reported: $output"

# Without them the tree passes.
use
fake 'zo::Method<&Fake::Go, VT_I4>("Go")' Count
head -4 rows.tsv > rows.new && mv rows.new rows.tsv
git add -A
output=$(python3 "$check" --root "$tree" --build "$tree/out" --rows "$tree/rows.tsv") ||
  fail "the tree without findings does not pass: $output"
echo "dispnames selftest: every finding named, the clean tree passes"

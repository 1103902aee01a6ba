#!/usr/bin/env bash
# The floor check on a small tree of its own: each kind of break is named
# by file and line, test code may reach through a linked target, and the
# tree without the breaks passes.  77 when python3 or git is missing.
set -euo pipefail
command -v python3 > /dev/null || exit 77
command -v git > /dev/null || exit 77
check="$(cd "$(dirname "$0")" && pwd)/check.py"
. "$(cd "$(dirname "$0")" && pwd)/scratchtree.sh"
put platform/win/include/win/base.h '#pragma once'
put kitbag/include/kitbag/pathutil.h '#pragma once'
put include/cuehost/service.h '#pragma once' '#include "win/base.h"'
put include/cuehost/leak.h '#pragma once' '#include "kitbag/pathutil.h"'
put ide/treedesk/include/treedesk/private.h '#pragma once'
put debugger/runctl/include/runctl/thing.h '#pragma once'
put ide/cuehost/src/shell.cpp '#include "cuehost/service.h"'
put debugger/runctl/src/partners.cpp '#include "cuehost/service.h"' '#include "treedesk/private.h"'
put symbols/symstore/src/targets.cpp '#include <vector>' '#include "runctl/thing.h"'
put windows/dumpview/src/jump.cpp '#include "../../../debugger/runctl/include/runctl/thing.h"'
put windows/dumpview/test/view_test.cpp '#include "runctl/thing.h"' '#include "cuehost/leak.h"'
put windows/dumpview/CMakeLists.txt 'target_include_directories(dumpview PRIVATE ${CMAKE_SOURCE_DIR}/debugger/runctl/include)'
mkdir out
python3 - "$tree" << 'EOF'
import json, os, sys
root = sys.argv[1]
dirs = ["platform/win/include", "kitbag/include", "include", "ide/treedesk/include", "debugger/runctl/include"]
flags = " ".join("-I" + os.path.join(root, d) for d in dirs)
sources = ["ide/cuehost/src/shell.cpp", "debugger/runctl/src/partners.cpp", "symbols/symstore/src/targets.cpp",
           "windows/dumpview/src/jump.cpp", "windows/dumpview/test/view_test.cpp"]
commands = [{"directory": root, "file": s, "command": f"c++ {flags} -c {s}"} for s in sources]
json.dump(commands, open(os.path.join(root, "out", "compile_commands.json"), "w"))
EOF
git init -q . && git add -A

fail() { echo "floors selftest: $*" >&2; exit 1; }
status=0
output=$(python3 "$check" --root "$tree" --build "$tree/out") || status=$?
[ "$status" = 1 ] || fail "a tree with breaks exits $status, not 1"
expect() { grep -qF -- "$1" <<< "$output" || fail "not reported: $1"; }
expect "debugger/runctl/src/partners.cpp:2: includes ide/treedesk/include/treedesk/private.h: a header of ide/ outside include/; ide/ is on a higher floor than debugger/"
expect "symbols/symstore/src/targets.cpp:2: includes debugger/runctl/include/runctl/thing.h: a header of debugger/ outside include/; debugger/ is on a higher floor than symbols/"
expect "windows/dumpview/src/jump.cpp:1: includes debugger/runctl/include/runctl/thing.h: climbs out of its folder by a relative path"
expect "include/cuehost/leak.h:2: includes kitbag/include/kitbag/pathutil.h: a header in include/ includes a header outside platform/ and include/"
expect "windows/dumpview/CMakeLists.txt:1: \${CMAKE_SOURCE_DIR}/debugger/runctl/include: an include folder named, not a target linked"
! grep -q 'view_test.cpp:1' <<< "$output" || fail "test code reaching a linked header is reported"
! grep -q 'shell.cpp\|partners.cpp:1' <<< "$output" || fail "an include of include/ is reported"

# Without the breaks the tree passes.
put debugger/runctl/src/partners.cpp '#include "cuehost/service.h"'
put symbols/symstore/src/targets.cpp '#include <vector>'
put windows/dumpview/src/jump.cpp '#include "cuehost/service.h"'
put include/cuehost/leak.h '#pragma once' '#include "win/base.h"'
put windows/dumpview/CMakeLists.txt 'target_link_libraries(dumpview PRIVATE runctl_contract)'
git add -A
python3 "$check" --root "$tree" --build "$tree/out" > /dev/null || fail "the tree without breaks does not pass"
echo "floors selftest: every break named, the clean tree passes"

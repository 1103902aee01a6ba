#!/usr/bin/env python3
"""The include floors: which header a file may include, and how a build
target reaches another folder's headers.

  tools/floors/check.py [--build <binary dir>] [--root <source dir>] [--list]

Each include line is resolved the way the compiler resolves it, from the
build's compile_commands.json (the file's own folder first for a quoted
name, then the include folders of the command); a file no command reaches
is resolved against the include folders of all commands.  Then:

  1. A header in a component folder is included only from its own top
     folder; other top folders reach it through include/ or one of the
     lower floors (platform, outside, kitbag, addin).  Test code (tests,
     test doubles, fuzz targets, benchmarks) may reach further, through a
     target it links.
  2. An include line never names a header on a higher floor than its own
     (product code).
  3. A header in include/ includes only platform headers and other
     include/ headers.
  4. No include line climbs out of its top folder by a relative path.
  5. CMake reaches another folder's headers by linking its target: no
     target_include_directories names ${CMAKE_SOURCE_DIR}, and no target
     compiles another top folder's source, outside fuzz/ and bench/ (which
     drive components' internals) and the fuzz entries that components
     replay as tests.

The known exceptions below are printed with their reasons.  Exits 1 on a
finding, 77 when there is no build to read.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

# Low to high.  An include line may name its own floor or a lower one.
FLOORS = [
    ["platform"],
    ["include"],
    ["outside"],
    ["kitbag", "addin"],
    ["toolchain"],
    ["symbols", "sim"],
    ["targetlink"],
    ["debugger"],
    ["fx"],
    ["editor", "project", "settings", "buildsvc"],
    ["ide"],
    ["windows"],
    ["host"],
    ["tools"],
]
FLOOR = {top: level for level, tops in enumerate(FLOORS) for top in tops}
# Floors whose headers every folder above them may include.
PUBLIC = {"platform", "outside", "kitbag", "addin", "include"}
# Top folders that hold only tests, test programs and data.
TEST_TOPS = {"tests", "fuzz", "bench"}
TEST_PARTS = re.compile(r"^(test|tests|testsupport|testdata|testlib|testkit|support|fakes|"
                        r"cuetest|fxtest|apptest|disptest|simtest)$")
SOURCE = re.compile(r"\.(c|cc|cpp|cxx|h|hpp|inc|inl)$")
NOT_CODE = re.compile(r"(^|/)(testdata|corpus|regress|golden|programs|torture)/|^dist/|^cmake/")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# (including file, included file) -> reason.  A pattern ends in / for a
# whole folder.
EXCEPTIONS = [
    ("fuzz/", "*", "fuzz targets drive components' internals, which they name by relative path"),
    ("bench/", "*", "benchmarks drive components' internals, which they name by relative path"),
    ("ide/wizards/pilotwizard/", "debugger/runctl/src/",
     "the settings wizard is built on the execution server's connection pages (library runctl_conn): "
     "shared page classes, not a contract"),
]
CMAKE_EXCEPTIONS = []


def top(path):
    return path.split("/", 1)[0]


def is_test(path):
    parts = path.split("/")
    if parts[0] in TEST_TOPS:
        return True
    return any(TEST_PARTS.match(p) for p in parts[:-1]) or parts[-1].endswith("_test.cpp")


def excepted(table, source, target):
    for a, b, reason in table:
        if (source == a or (a.endswith("/") and source.startswith(a))) and \
           (b == "*" or target == b or target.startswith(b if b.endswith("/") else b + "/")):
            return reason
    return None


class Resolver:
    def __init__(self, root, build):
        self.root = root
        self.lines = {}
        self.edges = {}  # (file, line) -> set of included files (repository paths)
        with open(os.path.join(build, "compile_commands.json")) as f:
            commands = json.load(f)
        self.all_dirs = []
        self.seen = set()
        for entry in commands:
            args = entry.get("arguments") or shlex.split(entry["command"])
            quote, angle = self.search_dirs(args, entry["directory"])
            for d in angle:
                if d not in self.all_dirs:
                    self.all_dirs.append(d)
            self.walk(os.path.normpath(os.path.join(entry["directory"], entry["file"])), quote, angle, self.seen)

    @staticmethod
    def search_dirs(args, cwd):
        quote, angle = [], []
        i = 0
        while i < len(args):
            a = args[i]
            for flag, out in (("-iquote", quote), ("-isystem", angle), ("-I", angle)):
                if a == flag and i + 1 < len(args):
                    out.append(os.path.normpath(os.path.join(cwd, args[i + 1])))
                    i += 1
                    break
                if a.startswith(flag) and len(a) > len(flag) and not (flag == "-I" and a.startswith("-isystem")):
                    out.append(os.path.normpath(os.path.join(cwd, a[len(flag):])))
                    break
            i += 1
        return tuple(quote), tuple(angle)

    def includes(self, path):
        if path not in self.lines:
            found = []
            try:
                with open(path, errors="replace") as f:
                    for number, text in enumerate(f, 1):
                        m = INCLUDE.match(text)
                        if m:
                            found.append((number, m.group(1), m.group(2)))
            except OSError:
                pass
            self.lines[path] = found
        return self.lines[path]

    @staticmethod
    def find(path, quoted, name, quote, angle):
        if os.path.isabs(name):
            return name if os.path.isfile(name) else None
        dirs = ([os.path.dirname(path)] + list(quote) + list(angle)) if quoted else list(angle)
        for d in dirs:
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def walk(self, start, quote, angle, seen=None):
        seen = set() if seen is None else seen
        stack = [start]
        while stack:
            path = stack.pop()
            if (path, quote, angle) in seen:
                continue
            seen.add((path, quote, angle))
            for number, kind, name in self.includes(path):
                found = self.find(path, kind == '"', name, quote, angle)
                if found:
                    self.edges.setdefault((path, number), set()).add(found)
                    stack.append(found)

    def resolve_rest(self, paths):
        """Files no command reaches: against every command's include folders."""
        reached = {p for p, _ in self.edges} | {p for p in self.lines}
        seen = set()
        for path in paths:
            if path not in reached:
                self.walk(path, (), tuple(self.all_dirs), seen)


def check_includes(root, build, tracked):
    resolver = Resolver(root, build)
    code = [os.path.join(root, p) for p in tracked if SOURCE.search(p) and not NOT_CODE.search(p)]
    resolver.resolve_rest(code)
    findings, used = [], {}
    inside = root + "/"
    for (path, number), targets in sorted(resolver.edges.items()):
        if not path.startswith(inside) or path.startswith(os.path.join(root, "out") + "/"):
            continue
        src = os.path.relpath(path, root)
        if NOT_CODE.search(src):
            continue
        for target in sorted(targets):
            if not target.startswith(inside):
                continue
            dst = os.path.relpath(target, root)
            a, b = top(src), top(dst)
            if a == b or b == "out":
                continue
            where = f"{src}:{number}: includes {dst}"
            text = resolver.includes(path)
            spelled = next((n for ln, _, n in text if ln == number), "")
            problems = []
            if spelled.startswith("..") or "/../" in spelled:
                problems.append("climbs out of its folder by a relative path")
            if a == "include" and b != "platform":
                problems.append("a header in include/ includes a header outside platform/ and include/")
            if not is_test(src):
                if b not in PUBLIC:
                    problems.append(f"a header of {b}/ outside include/")
                if a in FLOOR and b in FLOOR and FLOOR[b] > FLOOR[a]:
                    problems.append(f"{b}/ is on a higher floor than {a}/")
            if not problems:
                continue
            reason = excepted(EXCEPTIONS, src, dst)
            if reason:
                used.setdefault(reason, []).append(where)
            else:
                findings.append(f"{where}: " + "; ".join(problems))
    return findings, used


def check_cmake(root, tracked):
    findings, used = [], {}
    raw = re.compile(r"\$\{CMAKE_SOURCE_DIR\}/([^\s\")]+)")
    calls = re.compile(r"target_include_directories\s*\(([^)]*)\)", re.S)
    for rel in tracked:
        if not (rel.endswith("CMakeLists.txt") or rel.endswith(".cmake")) or top(rel) in ("fuzz", "bench"):
            continue
        text = open(os.path.join(root, rel)).read()
        own = top(rel)
        for call in calls.finditer(text):
            for m in raw.finditer(call.group(1)):
                path = m.group(1)
                if top(path) == "fuzz":
                    continue  # a component's replay of its fuzz entry
                line = text.count("\n", 0, call.start() + m.start()) + 1
                where = f"{rel}:{line}: ${{CMAKE_SOURCE_DIR}}/{path}"
                reason = excepted(CMAKE_EXCEPTIONS, rel, path)
                if reason:
                    used.setdefault(reason, []).append(where)
                else:
                    findings.append(f"{where}: an include folder named, not a target linked")
        for m in raw.finditer(text):
            path = m.group(1)
            if re.search(r"\.(c|cc|cpp)$", path) and top(path) not in (own, "fuzz"):
                line = text.count("\n", 0, m.start()) + 1
                findings.append(f"{rel}:{line}: compiles {path} of another top folder; link its test-support target")
    return findings, used


def build_arguments(tag, description, more=lambda parser: None):
    """The command line of a check that reads a build and a checkout:
    (arguments, source root, binary folder), or None when the build has no
    compile_commands.json (said on stderr)."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build", default="out", help="the binary folder with compile_commands.json")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."),
                        help="the source tree (a git checkout)")
    more(parser)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    build = os.path.abspath(args.build)
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        print(f"{tag}: no {build}/compile_commands.json (configure the build first)", file=sys.stderr)
        return None
    return args, root, build


def main():
    parsed = build_arguments(
        "floors", __doc__.split("\n")[0], lambda parser: parser.add_argument(
            "--list", action="store_true", help="print the exceptions with each include line"))
    if parsed is None:
        return 77
    args, root, build = parsed
    try:
        tracked = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True,
                                 check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        print("floors: not a git checkout", file=sys.stderr)
        return 77
    tracked = [p for p in tracked if p and os.path.exists(os.path.join(root, p))]
    findings, used = check_includes(root, build, tracked)
    cmake_findings, cmake_used = check_cmake(root, tracked)
    findings += cmake_findings
    used.update(cmake_used)
    if used:
        print("floors: known exceptions:")
        for reason, places in used.items():
            print(f"  {len(places)} line(s): {reason}")
            if args.list:
                for place in places:
                    print(f"      {place}")
    if findings:
        print(f"floors: {len(findings)} include line(s) or paths break the floors:")
        for finding in findings:
            print(f"  {finding}")
        return 1
    print("floors: every include line keeps to its floor")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Calls by member name through IDispatch, against the dispatch tables of
the objects that answer them.

  tools/dispnames/check.py [--build <binary dir>] [--root <source dir>] [--rows <table>] [--list] [--jobs N]

The tables (oleaut/dispkit.h) are read as the compiler sees them: every
product source that declares one is preprocessed with its own command from
the build's compile_commands.json, so that member lists kept as macros are
expanded, and each `zo::DispatchTable t("IName", iid, {...})` gives its
members with their kinds (method, property get, put).  An interface is
named `<component>:<IName>` (pilothub:IEventCommand, treedesk:IService);
the names a class answers beyond its table, through a GetIDsOfNames of its
own, are listed in EXTRA_NAMES.

The calls are read from the product's sources (test code is left out):
the name argument of zo::Invoke and zo::GetDispId and of every function or
lambda that passes one of its parameters on as such a name (found here, to
a fixed point), when it is a string literal, a constant that holds one or a
choice between literals.  Each call is placed on one interface:

  1. an IID in its arguments (IID_IEventCommand: that interface),
  2. a ProgID in them ("TreeDesk.Service": the interface of that class in
     the build's type-library manifests),
  3. the row of calls.tsv for its file, the function called and its object
     argument as written (`*`: any object; interface `-`: an object outside
     the system, which has no table here; the fourth column says why).

Findings: a call no rule places, a name the interface does not answer, a
call of a kind (DISPATCH_METHOD, DISPATCH_PROPERTYGET, ...) the member does
not have (the kind zo::Invoke is given, the one a wrapper passes on, or a
DISPATCH_ flag given to a wrapper), a list of arguments written out that the
member's parameters do not fit (a property get's result and a kRetval
parameter are the call's result, not arguments; a wrapper whose own calls
all pass one list written out, straight or through a wrapper that passes
its list on, passes that many; another may add arguments of its own to the
list it is given, as many as most of its calls fit with),
a row of calls.tsv that no call uses, and a fake of the test code (a
dispatch table of an interface name the product has) that answers a name no
table of the product has, or in another kind or shape than every interface
of that name, or a scripted fake (members["Name"]) that answers a name no
table has.  Exits 1 on a finding, 77 when there is no build to read or the
build has not made its type-library manifests yet.  selftest.sh runs it on
a small tree with every kind of finding.
"""
import glob
import importlib.util
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))


def load_floors():
    spec = importlib.util.spec_from_file_location("floors_check", os.path.join(HERE, "..", "floors", "check.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


FLOORS = load_floors()
SOURCE = re.compile(r"\.(cpp|cc|cxx|h|hpp|inc|inl)$")
NOT_CODE = FLOORS.NOT_CODE

# Names a class answers beyond its dispatch table: (interface, file, array):
# the first string of every row of that array in that file.
EXTRA_NAMES = [
    ("cuehost:IService", "include/cuehost/service.h", "kServiceAliases"),
]
# A library of a type-library manifest whose component folder is not its
# name in lower case.
LIBRARY_COMPONENTS = {
    "PilotHubLib": "pilothub",
    "ProjHub": "project",
    "OptDeck": "settings",
    "OptDeckKavel": "settings",
    "OptDeckQuor": "settings",
    "BlankProjWizard": "wizards",
    "PilotWizard": "wizards",
    "SpaceWizard": "wizards",
    "TextWizard": "wizards",
    "OsmoCfgWizard": "wizards",
}
# The functions that call a member by the name they are given: (name, the
# name's argument, the object's argument).
SEEDS = [("Invoke", 1, 0, "zo"), ("GetDispId", 1, 0, "zo")]
KIND_FLAGS = {"DISPATCH_METHOD": "Method", "DISPATCH_PROPERTYGET": "PropGet", "DISPATCH_PROPERTYPUT": "PropPut",
              "DISPATCH_PROPERTYPUTREF": "PropPutRef"}


def top(path):
    return path.split("/", 1)[0]


def component(path):
    """The component a file belongs to, by its short name (pilothub)."""
    parts = path.split("/")
    if parts[0] in ("addin", "host", "project", "settings", "include", "kitbag"):
        return parts[0]
    return parts[1] if len(parts) > 2 else parts[0]


def scope(path):
    """The folder whose files see a helper defined in path: its component's,
    a shared library's users' or everyone's."""
    parts = path.split("/")
    if parts[0] in ("include", "platform", "addin", "kitbag", "outside") or parts[:2] == ["windows", "common"]:
        return ""
    if parts[0] in ("host", "project", "settings"):
        return parts[0] + "/"
    if parts[:2] == ["fx", "common"]:
        return "fx/"
    return "/".join(parts[:2]) + "/"


# --- source text ---------------------------------------------------------

def string_end(text, i, stop_at_line=True):
    """The index just past the string or character literal that opens at i
    (at most to the line's end when stop_at_line)."""
    quote, j, n = text[i], i + 1, len(text)
    while j < n and text[j] != quote and not (stop_at_line and text[j] == "\n"):
        j += 2 if text[j] == "\\" else 1
    return j + 1


COMMENT_OR_LITERAL = re.compile(r"""//|/\*|"|'|R"\(""")


def strip_comments(text):
    """The text with comments blanked (line breaks kept), strings kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        m = COMMENT_OR_LITERAL.search(text, i)
        if not m:
            out.append(text[i:])
            break
        out.append(text[i:m.start()])
        i, token = m.start(), m.group()
        if token == "//":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif token == "/*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif token == "'" and i > 0 and text[i - 1].isalnum():
            out.append(token)
            i += 1
        elif token in ('"', "'"):
            j = string_end(text, i)
            out.append(text[i:j])
            i = j
        else:  # R"(
            j = text.find(')"', i)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
    return "".join(out)


def matching(text, i, open_="(", close=")"):
    """The index of the bracket that closes the one at i, -1 when none."""
    depth = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            i = string_end(text, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return i if c == close else -1
        i += 1
    return -1


def split_args(text):
    """The top-level arguments of an argument list's inside."""
    args, depth, cur, i, n = [], 0, [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = string_end(text, i, False)
            cur.append(text[i:j])
            i = j
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            args.append("".join(cur).strip())
            cur = []
        else:
            cur.append(c)
        i += 1
    last = "".join(cur).strip()
    if last or args:
        args.append(last)
    return args


LITERAL = re.compile(r'^(?:u8|u|U|L)?"((?:[^"\\]|\\.)*)"$')


def top_level(text, char):
    """Positions of char outside brackets and strings (not part of ::)."""
    found, depth, i, n = [], 0, 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            i = string_end(text, i, False)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == char and depth == 0 and not (char == ":" and (text[i - 1:i] == ":" or text[i + 1:i + 2] == ":")):
            found.append(i)
        i += 1
    return found


def literals_of(arg, constants):
    """The names an argument can be: a literal, a constant holding one, a
    choice between them; None when it is anything else."""
    arg = arg.strip()
    while arg.startswith("(") and matching(arg, 0) == len(arg) - 1:
        arg = arg[1:-1].strip()
    m = LITERAL.match(arg)
    if m:
        return [m.group(1)]
    wrapped = re.match(r"^(?:CComBSTR|CString|std::string|CComVariant)\s*\((.*)\)$", arg, re.S)
    if wrapped:
        return literals_of(wrapped.group(1), constants)
    question = top_level(arg, "?")
    if question:
        rest = arg[question[0] + 1:]
        colon = top_level(rest, ":")
        if colon:
            a = literals_of(rest[:colon[0]], constants)
            b = literals_of(rest[colon[0] + 1:], constants)
            if a is not None and b is not None:
                return a + b
        return None
    name = re.match(r"^(?:\w+::)*(\w+)$", arg)
    if name and name.group(1) in constants:
        return constants[name.group(1)]
    if arg in ("nullptr", "NULL", "0"):
        return []
    return None


CONSTANT = re.compile(r"\b(constexpr\s+)?(?:const\s+)?char\s*\*\s*(?:const\s+)?(\w+)\s*=\s*([^;{]+);")
DEFINITION = re.compile(r"(?:(\w+)\s*::\s*)?(~?\w+)\s*\(")
LAMBDA = re.compile(r"\b(?:auto|const\s+auto)\s*&?\s*(\w+)\s*=\s*\[[^\]]*\]\s*\(")
MACRO = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*)", re.M)
NOT_FUNCTIONS = {"if", "while", "for", "switch", "return", "catch", "sizeof", "decltype", "alignof", "static_assert",
                 "defined", "__attribute__"}


class Source:
    def __init__(self, rel, text, stripped=False):
        """stripped: the text is already a Source's (a part of its text)."""
        self.rel = rel
        self.text = text if stripped else strip_comments(text)
        self._functions = None
        self.lines = [0]
        for m in re.finditer("\n", self.text):
            self.lines.append(m.end())

    def line(self, offset):
        lo, hi = 0, len(self.lines) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.lines[mid] <= offset:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def expansions(self):
        """(line, text) of the invocations of this file's own function-like
        macros that make a name by stringifying a parameter."""
        out = []
        for m in MACRO.finditer(self.text):
            name, params = m.group(1), [p.strip() for p in m.group(2).split(",")]
            body = m.group(3).replace("\\\n", " ")
            if not any(re.search(r"#\s*" + re.escape(p) + r"\b", body) for p in params if p):
                continue
            for call in re.finditer(r"(?<![\w#])" + re.escape(name) + r"\s*\(", self.text):
                line_start = self.text.rfind("\n", 0, call.start()) + 1
                if re.match(r"\s*#\s*define", self.text[line_start:call.start() + 1]):
                    continue
                close = matching(self.text, call.end() - 1)
                if close < 0:
                    continue
                args = split_args(self.text[call.end():close])
                text = body
                for p, a in zip(params, args):
                    text = re.sub(r"#\s*" + re.escape(p) + r"\b", '"' + a + '"', text)
                    text = re.sub(r"##\s*" + re.escape(p) + r"\b|\b" + re.escape(p) + r"\s*##", a, text)
                    text = re.sub(r"\b" + re.escape(p) + r"\b", a, text)
                out.append((self.line(call.start()), text))
        return out

    def functions(self):
        """(name, member, parameter names, body start, body end, the
        parameters' defaults) of the functions and named lambdas defined
        here."""
        if self._functions is None:
            self._functions = self._find_functions()
        return self._functions

    def _find_functions(self):
        text = self.text
        found = []

        def body_after(m, qualifiers):
            """(parameters, body start, body end) of a definition whose
            parameter list opens at m's end; None when it has no body."""
            close = matching(text, m.end() - 1)
            if close < 0:
                return None
            tail = re.match(r"\s*(?:(?:" + qualifiers + r")\s*)*(?:->\s*[\w:<>*&\s]+?)?\s*\{",
                            text[close + 1:close + 200])
            if not tail:
                return None
            open_ = close + 1 + tail.end() - 1
            end = matching(text, open_, "{", "}")
            if end < 0:
                return None
            raw = split_args(text[m.end():close])
            defaults = [p.split("=", 1)[1].strip() if "=" in p else None for p in raw]
            return [param_name(p) for p in raw], open_, end, defaults

        for m in DEFINITION.finditer(text):
            name = m.group(2)
            if name in NOT_FUNCTIONS:
                continue
            before = text[max(0, m.start() - 2):m.start()]
            if before.endswith(".") or before.endswith("->"):
                continue
            # A call followed by a block ("if (f(x)) {") is not a definition.
            head = text[max(0, m.start() - 40):m.start()]
            if re.search(r"(?:\b(?:if|while|for|switch|return)\s*\(|[=!<>+\-*/%&|^,(]\s*)$", head.rstrip() + " "):
                if not re.search(r"[\w>*&]\s+$", head):
                    continue
            got = body_after(m, "const|override|noexcept|final|mutable")
            if got:
                found.append((name, bool(m.group(1))) + got)
        for m in LAMBDA.finditer(text):
            got = body_after(m, "mutable")
            if got:
                found.append((m.group(1), False) + got)
        return found


def param_name(param):
    param = param.split("=")[0].strip()
    m = re.search(r"(\w+)\s*(?:\[\s*\])?$", param)
    return m.group(1) if m else ""


# --- the calls -------------------------------------------------------------

class Helper:
    def __init__(self, name, index, obj, kind, member, where):
        self.name, self.index, self.obj, self.kind, self.member, self.where = name, index, obj, kind, member, where
        # How many arguments every call through it passes, when its own
        # calls all pass a list written out of one length; else None.
        self.fixed = None
        self.sites = {}
        # The parameter it passes on as zo::Invoke's list as it is, if any.
        self.list_index = None
        self.params, self.defaults = [], []


def call_sites(src, name, member):
    """(start, qualifier, args) of the calls of name in a source."""
    pattern = re.compile(r"(?<![\w~])((?:\w+::)*)" + re.escape(name) + r"\s*\(")
    for m in pattern.finditer(src.text):
        before = src.text[max(0, m.start() - 2):m.start()]
        dotted = before.endswith(".") or before.endswith("->")
        if dotted and not member:
            continue
        close = matching(src.text, m.end() - 1)
        if close < 0:
            continue
        yield m.start(), m.group(1), split_args(src.text[m.end():close])


def flags_of(text):
    kinds = {k for flag, k in KIND_FLAGS.items() if re.search(r"\b" + flag + r"\b", text)}
    return kinds or None


def find_helpers(sources, constants):
    """Every function that passes a parameter on as a member name, by the
    folder whose files see it."""
    helpers = {}  # (scope, name) -> [Helper]
    seeds = [Helper(n, i, o, None, False, "") for n, i, o, _ in SEEDS]

    def visible(rel):
        out = list(seeds)
        for (where, name), hs in helpers.items():
            if rel.startswith(where):
                out.extend(hs)
        return out

    bodies = {rel: src.functions() for rel, src in sources.items()}
    changed = True
    while changed:
        changed = False
        for rel, src in sources.items():
            known = visible(rel)
            by_name = {}
            for h in known:
                by_name.setdefault(h.name, []).append(h)
            for fname, member, params, start, end, defaults in bodies[rel]:
                body = src.text[start:end]
                for callee, hs in by_name.items():
                    if callee not in body:
                        continue
                    for h in hs:
                        for at, _, args in call_sites(Source(rel, body, stripped=True), callee, True):
                            if h.index >= len(args):
                                continue
                            arg = re.sub(r"\.c_str\(\)|\.data\(\)|\.m_str", "", args[h.index]).strip()
                            arg = re.sub(r"^(?:CComBSTR|CString|std::string)\s*\((\w+)\)$", r"\1", arg)
                            if arg not in params or not arg:
                                continue
                            index = params.index(arg)
                            obj = -1
                            if 0 <= h.obj < len(args) and args[h.obj].strip() in params:
                                obj = params.index(args[h.obj].strip())
                            kind = h.kind
                            if h.name == "Invoke" and len(args) > 2:
                                kind = flags_of(args[2])
                            key = (scope(rel), fname)
                            entry = helpers.setdefault(key, [])
                            mine = next((e for e in entry if e.index == index), None)
                            if mine is None:
                                mine = Helper(fname, index, obj, kind, member, rel)
                                mine.params, mine.defaults = params, defaults
                                entry.append(mine)
                                changed = True
                            mine.sites[(rel, start + at, id(h))] = (h, args)
    fixed_counts([h for hs in helpers.values() for h in hs])
    return helpers, visible


def fixed_counts(helpers):
    """Sets the fixed argument count of the helpers whose calls of zo::Invoke
    (or of helpers with a fixed count, or of helpers that pass their list on
    as it is) all pass one written-out list; and the list parameter of the
    helpers that pass it on as it is."""
    def braced(arg):
        arg = arg.strip()
        if arg.startswith("{") and matching(arg, 0, "{", "}") == len(arg) - 1:
            return len(split_args(arg[1:-1]))
        return None

    def count(inner, args):
        if inner.name == "Invoke":  # zo::Invoke, or its overload by name
            return 0 if len(args) <= 3 else braced(args[3])
        if inner.fixed is not None:
            return inner.fixed
        if inner.list_index is not None and inner.list_index < len(args):
            return braced(args[inner.list_index])
        return None

    def passed_list(h, inner, args):
        at = 3 if inner.name == "Invoke" else inner.list_index
        if at is None or at >= len(args) or args[at].strip() not in h.params:
            return None
        return h.params.index(args[at].strip())

    changed = True
    while changed:
        changed = False
        for h in helpers:
            sites = [(inner, args) for inner, args in h.sites.values() if inner.name != "GetDispId" and inner is not h]
            found = {count(inner, args) for inner, args in sites}
            fixed = found.pop() if len(found) == 1 else None
            lists = {passed_list(h, inner, args) for inner, args in sites}
            list_index = lists.pop() if len(lists) == 1 else None
            if fixed != h.fixed or list_index != h.list_index:
                h.fixed, h.list_index = fixed, list_index
                changed = True


def find_calls(sources, constants):
    helpers, visible = find_helpers(sources, constants)
    calls = []
    for rel, src in sources.items():
        shared = dict(constants.get("", {}))
        shared.update(constants.get(scope(rel), {}))
        shared.update(file_constants(src))
        bodies = src.functions()
        by_name = {}
        for h in visible(rel):
            by_name.setdefault(h.name, []).append(h)

        def names_at(arg, start, expanded):
            local = shared
            inner = [] if expanded else [b for b in bodies if b[3] < start < b[4]]
            if inner:
                body = max(inner, key=lambda b: b[3])
                local = dict(shared)
                local.update(file_constants(src, body[3], start, local=True))
            return literals_of(arg, local)

        texts = [(src, None)] + [(Source(rel, text), line) for line, text in src.expansions()]
        for name, hs in by_name.items():
            member = any(h.member for h in hs)
            for text_src, fixed_line in texts:
                if name not in text_src.text:
                    continue
                for start, qualifier, args in call_sites(text_src, name, member):
                    if name in ("Invoke", "GetDispId") and qualifier not in ("zo::", ""):
                        continue
                    for h in hs:
                        if h.index >= len(args):
                            continue
                        names = names_at(args[h.index], start, fixed_line is not None)
                        if not names:
                            continue
                        if name == "Invoke":
                            kind = flags_of(args[2]) if len(args) > 2 else None
                        else:
                            # A wrapper that is given the kind as an argument.
                            kind = h.kind or flags_of(" ".join(a for i, a in enumerate(args) if i != h.index))
                        obj = re.sub(r"\s+", "", args[h.obj]) if 0 <= h.obj < len(args) else ""
                        line = fixed_line or src.line(start)
                        values = []
                        for i, arg in enumerate(args):
                            if i != h.index:
                                values += names_at(arg, start, fixed_line is not None) or []
                        for n in names:
                            calls.append({"file": rel, "line": line, "name": n, "via": name, "object": obj,
                                          "args": args, "values": values, "kind": kind,
                                          "helper": (name, h.where, h.index), "fixed": h.fixed,
                                          "list": (h.list_index, h.defaults[h.list_index] if h.list_index is not None
                                                   and h.list_index < len(h.defaults) else None)})
    # One call per place and name.
    seen, unique = set(), []
    for c in calls:
        key = (c["file"], c["line"], c["name"], c["via"])
        if key not in seen:
            seen.add(key)
            unique.append(c)
    return unique


def file_constants(src, start=0, end=None, local=False):
    """The character-pointer constants that hold names: constexpr ones, or
    with local the variables of a function body between start and end."""
    out = {}
    for m in CONSTANT.finditer(src.text, start, len(src.text) if end is None else end):
        if not local and not m.group(1):
            continue
        names = literals_of(m.group(3), out)
        if names is not None:
            out[m.group(2)] = names
    return out


def read_constants(sources):
    by_scope = {}
    for rel, src in sources.items():
        if not rel.endswith(".h"):
            continue
        for name, names in file_constants(src).items():
            by_scope.setdefault(scope(rel), {})[name] = names
    return by_scope


# --- the tables ------------------------------------------------------------

TABLE = re.compile(r"zo::DispatchTable\s+\w+\s*\(\s*\"(\w+)\"\s*,")
ENTRY = re.compile(r"zo::(Method|PropGet|PropPut|PropPutRef)\s*<")
MARKER = re.compile(r'^# \d+ "([^"]+)"', re.M)


def commands_by_file(build, root):
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    owner = {}
    for c in commands:
        path = os.path.normpath(os.path.join(c["directory"], c["file"]))
        if path.endswith(".cxx") and "/Unity/" in path:
            try:
                included = re.findall(r'#include "([^"]+)"', open(path).read())
            except OSError:
                included = []
            for inc in included:
                owner.setdefault(os.path.relpath(inc, root), c)
        else:
            owner.setdefault(os.path.relpath(path, root), c)
    return owner


def preprocess(root, rel, command):
    args = command.get("arguments") or shlex.split(command["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c"):
            skip = True
            continue
        if a == "-include" or a.startswith("-Winvalid-pch"):
            if a == "-include":
                skip = True
            continue
        out.append(a)
    out += ["-E", os.path.join(root, rel)]
    r = subprocess.run(out, cwd=command["directory"], capture_output=True, text=True)
    if r.returncode != 0:
        first = next((line for line in r.stderr.splitlines() if "error" in line), r.stderr.strip()[:200])
        raise ValueError(first)
    return r.stdout


CONSTANTS = re.compile(r"constexpr\s+unsigned\s+((?:\w+\s*=\s*[^,;]+,\s*)*\w+\s*=\s*[^,;]+);")


def vartype_constants(text):
    out = {}
    for m in CONSTANTS.finditer(text):
        for part in m.group(1).split(","):
            name, _, value = part.partition("=")
            out[name.strip()] = value.strip()
    return out


def expand(spec, constants, depth=0):
    if depth > 5:
        return spec
    return re.sub(r"\b(k\w+)\b", lambda m: "(" + expand(constants[m.group(1)], constants, depth + 1) + ")"
                  if m.group(1) in constants and m.group(1) not in ("kRetval", "kOptional", "kOut") else m.group(1),
                  spec)


def table_entries(text, start, constants):
    """(name, kind, least and most arguments) of a table's members."""
    i = text.index("{", start)
    end = matching(text, i, "{", "}")
    body = text[i:end]
    entries = []
    for m in ENTRY.finditer(body):
        k, depth = m.end(), 1
        while k < len(body) and depth:
            if body[k] == "<":
                depth += 1
            elif body[k] == ">":
                depth -= 1
            k += 1
        n = re.match(r'\s*\(\s*(?:\(\s*"(\w+)"\s*\+\s*(\d+)\s*\)|"(\w+)")', body[k:k + 300])
        if not n:
            continue
        name = n.group(1)[int(n.group(2)):] if n.group(1) else n.group(3)
        specs = [expand(v.strip(), constants) for v in split_args(body[m.end():k - 1])[1:]]
        kind = m.group(1)
        retval = sum(1 for v in specs if "kRetval" in v) or (1 if kind == "PropGet" else 0)
        most = len(specs) - retval
        least = most - sum(1 for v in specs if "kOptional" in v)
        entries.append((name, kind, least, most))
    return entries


def read_tables(root, build, files, jobs=None):
    owner = commands_by_file(build, root)
    tables, problems = {}, []
    argument_counts = {}

    def one(rel):
        command = owner.get(rel)
        if not command:
            return rel, None, "no compile command to read its dispatch tables with"
        try:
            return rel, preprocess(root, rel, command), None
        except ValueError as e:
            return rel, None, f"cannot be preprocessed to read its dispatch tables: {e}"

    with ThreadPoolExecutor(jobs or max(1, min(8, os.cpu_count() or 1))) as pool:
        for rel, text, problem in pool.map(one, files):
            if text is None:
                problems.append(f"{rel}: {problem}")
                continue
            marks = [(m.start(), m.group(1)) for m in MARKER.finditer(text)]
            constants = vartype_constants(text)
            for m in TABLE.finditer(text):
                where = rel
                for at, name in marks:
                    if at > m.start():
                        break
                    where = name
                if os.path.isabs(where):
                    where = os.path.relpath(where, root)
                key = f"{component(where if not where.startswith('..') else rel)}:{m.group(1)}"
                members = tables.setdefault(key, {})
                counts = argument_counts.setdefault(key, {})
                for name, kind, least, most in table_entries(text, m.end(), constants):
                    members.setdefault(name.lower(), set()).add(kind)
                    counts.setdefault(name.lower(), []).append((kind, least, most))
    for key, path, array in EXTRA_NAMES:
        try:
            text = open(os.path.join(root, path)).read()
        except OSError:
            continue
        m = re.search(re.escape(array) + r"\[\]\s*=\s*\{", text)
        if m and key in tables:
            body = text[m.end():matching(text, m.end() - 1, "{", "}")]
            for name in re.findall(r'\{\s*"(\w+)"', body):
                tables[key].setdefault(name.lower(), set()).add("Method")
    return tables, argument_counts, problems


def fake_findings(root, tests, tables, counts):
    """The members of the test code's dispatch tables that stand in for an
    interface of the product (one of that name) but answer a name no table
    of the product has, or in a kind or with a number of arguments that no
    interface of that name declares for the name; and the names of scripted
    fakes (members["Name"]) that no table of the product has."""
    by_name = {}
    for key in tables:
        by_name.setdefault(key.split(":", 1)[1], []).append(key)
    known = set()
    for members in tables.values():
        known.update(members)
    out = []
    for rel in tests:
        with open(os.path.join(root, rel), errors="replace") as f:
            text = strip_comments(f.read())
        # A scripted fake's members, by the names it answers.
        for m in re.finditer(r'\bmembers\s*\[\s*"(\w+)"\s*\]', text):
            if m.group(1).lower() not in known:
                out.append(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: the scripted fake answers "
                           f"\"{m.group(1)}\", which no table has")
        if "DispatchTable" not in text:
            continue
        constants = vartype_constants(text)
        for m in TABLE.finditer(text):
            keys = by_name.get(m.group(1))
            if not keys:
                continue
            line = text.count("\n", 0, m.start()) + 1
            for name, kind, least, most in table_entries(text, m.end(), constants):
                real = [c for key in keys for c in counts[key].get(name.lower(), [])]
                if not real:
                    if name.lower() not in known:
                        out.append(f"{rel}:{line}: the fake {m.group(1)} answers \"{name}\", which no table has")
                elif (kind, least, most) not in real:
                    shapes = " or ".join(sorted({f"{k} of {lo}" if lo == hi else f"{k} of {lo} to {hi}"
                                                 for k, lo, hi in real}))
                    given = f"{kind} of {least}" if least == most else f"{kind} of {least} to {most}"
                    out.append(f"{rel}:{line}: the fake {m.group(1)}'s \"{name}\" is a {given} argument(s), "
                               f"the product's a {shapes}")
    return out


def missing_manifests(build):
    """The type-library manifests the build makes (tlbgen's outputs in its
    build.ninja) that are not there yet."""
    try:
        with open(os.path.join(build, "build.ninja"), errors="replace") as f:
            made = set(re.findall(r"tlbgen\S*\s+\S+\s+(\S+\.tlb)", f.read()))
    except OSError:
        return []
    return sorted(p for p in made if not os.path.exists(p))


def read_progids(build):
    """ProgID -> interface name, from the type-library manifests."""
    progids = {}
    for path in glob.glob(os.path.join(build, "root", "**", "*.tlb"), recursive=True):
        library, coclass = None, None
        for line in open(path, errors="replace"):
            line = line.strip()
            if line.startswith("Name=") and library is None:
                library = line[5:]
            m = re.match(r"\[Coclass (\w+)\]", line)
            if m:
                coclass = m.group(1)
            if line.startswith("Interface=") and coclass and library:
                comp = LIBRARY_COMPONENTS.get(library, library.lower())
                # A class offered as plain IDispatch: the table of its own
                # name (TextDesk.Documents: IDocuments).
                interface = line[10:] if line[10:] != "IDispatch" else "I" + coclass
                progids[f"{library}.{coclass}".lower()] = f"{comp}:{interface}"
    return progids


# --- placing and checking --------------------------------------------------

def read_rows(path):
    rows = []
    for number, line in enumerate(open(path), 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.rstrip("\n").split("\t")
        while len(parts) < 4:
            parts.append("")
        rows.append({"line": number, "file": parts[0], "via": parts[1], "object": parts[2], "interface": parts[3],
                     "reason": parts[4] if len(parts) > 4 else "", "used": 0})
    return rows


def resolve_interface(name, tables):
    if name in tables or name == "-":
        return name
    hits = [k for k in tables if k.endswith(":" + name)]
    return hits[0] if len(hits) == 1 else None


def answering(interface, name, tables):
    """The interface of a row ("a,b": one of them) that has the name."""
    for one in interface.split(","):
        one = resolve_interface(one.strip(), tables)
        if one == "-" or (one in tables and name.lower() in tables[one]):
            return one
    return None


def place(call, tables, progids, rows):
    text = " ".join(call["args"])
    for iid in re.findall(r"\b(?:(\w+)::)?IID_(I\w+)\b", text):
        space, name = iid
        hits = [k for k in tables if k.endswith(":" + name)]
        if space and f"{space}:{name}" in tables:
            return f"{space}:{name}", None
        if len(hits) == 1:
            return hits[0], None
        if f"pilothub:{name}" in tables:
            return f"pilothub:{name}", None
    for value in call["values"]:
        if value.lower() in progids:
            return progids[value.lower()], None
    # The rows for the call's object, else for any object; of several, the
    # first whose interface has the name.
    mine = [r for r in rows if r["file"] == call["file"] and r["via"] == call["via"]]
    for candidates in ([r for r in mine if r["object"] == call["object"]], [r for r in mine if r["object"] == "*"]):
        for row in candidates:
            one = answering(row["interface"], call["name"], tables)
            if one:
                return one, row
        if candidates:
            return candidates[0]["interface"].split(",")[0].strip(), candidates[0]
    return None, None


def listed_arguments(call):
    """The number of arguments a call passes when they are written out as a
    list (zo::Invoke's fourth argument, the list a wrapper passes on or its
    default, else a wrapper's first list after the name); None otherwise."""
    args = call["args"]
    if call["fixed"] is not None:
        return call["fixed"]
    at, default = call["list"]
    if at is not None and at == len(args) and default is not None:
        args = args + [default]  # the list left out: its default
    if call["via"] == "Invoke":
        if len(args) < 4:
            return 0
        candidates = [args[3]]
    elif at is not None:
        candidates = args[at:at + 1]
    else:
        candidates = args[call["helper"][2] + 1:]
    for listed in candidates:
        listed = listed.strip()
        if listed.startswith("{") and matching(listed, 0, "{", "}") == len(listed) - 1:
            return len(split_args(listed[1:-1]))
        if call["via"] == "Invoke":
            break
    return None


def argument_findings(shaped):
    """The calls whose list of arguments does not fit the member.  zo::Invoke
    passes its list as it is; a wrapper may add arguments of its own (an out
    value, the result), as many for each of its calls: the number most of
    its calls fit with."""
    offsets, shaped_fixed = {}, {}
    for where, interface, call, given, accepted in shaped:
        # A wrapper that passes its list on as it is, or one list of its own, adds nothing.
        shaped_fixed[call["helper"]] = call["fixed"] is not None or call["list"][0] is not None
        fits = {d for _, lo, hi in accepted for d in range(lo - given, hi - given + 1)}
        offsets.setdefault(call["helper"], []).append(fits)
    usual = {}
    for helper, sets in offsets.items():
        if helper[0] == "Invoke" or shaped_fixed.get(helper):
            usual[helper] = 0
            continue
        tally = {}
        for fits in sets:
            for d in fits:
                tally[d] = tally.get(d, 0) + 1
        usual[helper] = max(sorted(tally), key=lambda d: (tally[d], -abs(d)))
    out = []
    for where, interface, call, given, accepted in shaped:
        added = usual[call["helper"]]
        if any(lo <= given + added <= hi for _, lo, hi in accepted):
            continue
        wanted = " or ".join(sorted({str(lo) if lo == hi else f"{lo} to {hi}" for _, lo, hi in accepted}))
        extra = f" (and {added} the wrapper adds)" if added else " (as the wrapper passes them)" if call[
            "fixed"] is not None and call["via"] != "Invoke" else ""
        out.append(f"{where}: {interface}'s \"{call['name']}\" takes {wanted} argument(s), given {given}{extra}")
    return out


def check(root, build, rows_path=os.path.join(HERE, "calls.tsv"), jobs=None):
    tracked = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True,
                             check=True).stdout.split("\n")
    product = [p for p in tracked if p and SOURCE.search(p) and not NOT_CODE.search(p) and not FLOORS.is_test(p)
               and top(p) != "tools" and os.path.exists(os.path.join(root, p))]
    sources = {}
    for rel in product:
        with open(os.path.join(root, rel), errors="replace") as f:
            sources[rel] = Source(rel, f.read())
    table_files = [rel for rel, src in sources.items() if not rel.endswith(".h") and (
        "DispatchTable" in src.text or "DISPATCH_TABLE" in src.text)]
    tables, counts, findings = read_tables(root, build, table_files, jobs)
    progids = read_progids(build)
    constants = read_constants(sources)
    calls = find_calls(sources, constants)
    # The platform layer's tests try the dispatch machinery on interfaces of their own.
    tests = [p for p in tracked if p and SOURCE.search(p) and not NOT_CODE.search(p) and FLOORS.is_test(p)
             and top(p) != "platform" and os.path.exists(os.path.join(root, p))]
    findings += fake_findings(root, tests, tables, counts)
    rows = read_rows(rows_path)
    rows_name = os.path.relpath(rows_path, root) if rows_path.startswith(root + os.sep) else rows_path
    for row in rows:
        for one in row["interface"].split(","):
            if resolve_interface(one.strip(), tables) is None:
                findings.append(f"{rows_name}:{row['line']}: no dispatch table is {one.strip()}")
    placed = 0
    shaped = []  # (where, interface, call, arguments given, (kind, least, most) accepted)
    for call in sorted(calls, key=lambda c: (c["file"], c["line"])):
        where = f"{call['file']}:{call['line']}: {call['via']}(..., \"{call['name']}\")"
        interface, row = place(call, tables, progids, rows)
        if row:
            row["used"] += 1
        if interface is None:
            obj = call["object"] or "*"
            findings.append(f"{where}: no rule says which interface answers it; add to {rows_name}: "
                            f"{call['file']}\\t{call['via']}\\t{obj}\\t<component>:<interface>")
            continue
        interface = resolve_interface(interface, tables) or interface
        if interface == "-":
            continue
        placed += 1
        members = tables.get(interface)
        if members is None:
            findings.append(f"{where}: no dispatch table is {interface}")
            continue
        kinds = members.get(call["name"].lower())
        if kinds is None:
            findings.append(f"{where}: {interface} has no member \"{call['name']}\"")
        elif call["kind"] and not (call["kind"] & kinds):
            findings.append(f"{where}: {interface}'s \"{call['name']}\" is a {'/'.join(sorted(kinds))}, "
                            f"called as {'/'.join(sorted(call['kind']))}")
        elif call["via"] != "GetDispId" and (call["via"] != "Invoke" or len(call["args"]) > 2):
            given = listed_arguments(call)
            accepted = [(k, lo, hi) for k, lo, hi in counts[interface].get(call["name"].lower(), [])
                        if not call["kind"] or k in call["kind"]]
            if given is not None and accepted:
                shaped.append((where, interface, call, given, accepted))
    findings += argument_findings(shaped)
    findings.sort(key=lambda f: (lambda m: (m.group(1), int(m.group(2))) if m else (f, 0))(
        re.match(r"([^:]+):(\d+):", f)))
    for row in rows:
        if not row["used"]:
            findings.append(f"{rows_name}:{row['line']}: no call of {row['via']} on "
                            f"{row['object']} in {row['file']} any more; remove the row")
    return findings, calls, tables, placed, len(shaped)


def main():
    def more(parser):
        parser.add_argument("--rows", default=os.path.join(HERE, "calls.tsv"),
                            help="the table of the calls' interfaces")
        parser.add_argument("--list", action="store_true", help="print every named call with its interface")
        parser.add_argument("--jobs", type=int, default=None, help="how many sources to preprocess at once")

    parsed = FLOORS.build_arguments("dispnames", __doc__.split("\n")[0], more)
    if parsed is None:
        return 77
    args, root, build = parsed
    missing = missing_manifests(build)
    if missing:
        print(f"dispnames: the build has not made {len(missing)} type-library manifest(s) yet, which place the "
              f"calls by ProgID ({missing[0]} ...); build everything first", file=sys.stderr)
        return 77
    try:
        findings, calls, tables, placed, shaped = check(root, build, os.path.abspath(args.rows), args.jobs)
    except (OSError, subprocess.CalledProcessError) as e:
        print(f"dispnames: {e}", file=sys.stderr)
        return 77
    if args.list:
        for c in calls:
            print(f"{c['file']}:{c['line']}\t{c['via']}\t{c['object']}\t{c['name']}")
    if findings:
        print(f"dispnames: {len(findings)} finding(s) over {len(calls)} named calls and {len(tables)} tables:")
        for finding in findings:
            print(f"  {finding}")
        return 1
    print(f"dispnames: {len(calls)} named calls ({placed} on {len(tables)} dispatch tables, {shaped} with their "
          f"arguments) answer by their names")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Every question and dialog of the product has an owner.

Reads the product's C++ sources (every top folder but the layer's window
system, the outside stand-ins, the tests, benchmarks and fuzz targets) and
lists each message box and modal dialog it shows with the owner it gives:

  MessageBoxA/MessageBoxExA/MessageBox/MessageBoxW (HWND first),
  DialogBoxParamA/DialogBoxIndirectParamA/DialogBox... (HWND third),
  MSGBOXPARAMS' hwndOwner set for MessageBoxIndirectA,
  DoModal (the framework's: the dialog's parent, else the main window or
  the frame the person works in).

A call whose owner is a null handle (nullptr, NULL, 0, HWND(), HWND{}) or an
expression that falls back to one (`w ? w->m_hWnd : HWND()`) is unowned:
its box hides behind the frame, which it does not hold.  Such calls are
named by file and line, and the check exits 1.

  check.py [--root DIR] [--list]
"""
import argparse
import os
import re
import subprocess
import sys

SKIPPED_TOPS = {"platform", "outside", "tests", "test", "bench", "fuzz", "out", "build-fuzz", "cmake", "dist"}
SKIPPED_PARTS = {"test", "tests", "testsupport", "testdata", "support"}
# The layer's framework libraries are the product's too; the window system
# itself defines the calls.
LAYER_KEPT = {"mfc", "toolkit", "shell"}

# call name -> index of its owner argument
CALLS = {
    "MessageBoxA": 0,
    "MessageBoxW": 0,
    "MessageBoxExA": 0,
    "MessageBox": 0,
    "DialogBoxA": 2,
    "DialogBoxParamA": 2,
    "DialogBoxIndirectA": 2,
    "DialogBoxIndirectParamA": 2,
    "DialogBoxFiltered": 2,
}
CALL = re.compile(r"(?<![\w.>])(?:::)?(" + "|".join(sorted(CALLS, key=len, reverse=True)) + r")\s*\(")
MEMBER_CALL = re.compile(r"(?:\.|->)\s*(MessageBox|MessageBoxA)\s*\(")
OWNER_FIELD = re.compile(r"\.\s*hwndOwner\s*=\s*([^;]+);")
DOMODAL = re.compile(r"(?:\.|->)\s*DoModal\s*\(\s*\)")
NULLS = re.compile(r"^(nullptr|NULL|0|HWND\(\s*\)|HWND\{\s*\}|HWND\(\s*0\s*\)|HWND\{\s*0\s*\}|HWND\(nullptr\))$")


def strip_comments(text):
    """The text with comments blanked (strings and line numbers kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at start."""
    depth, args, current, i = 0, [], [], start
    while i < len(text):
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            current.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1 and c == "(":
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    return args


def verdict(owner):
    """'unowned' for a null owner or one that may fall back to null."""
    expr = " ".join(owner.split())
    if NULLS.match(expr):
        return "unowned"
    if "?" in expr:
        for branch in re.split(r"\?|(?<!:):(?!:)", expr)[1:]:
            branch = branch.strip()
            while branch.startswith("(") and branch.endswith(")") and not NULLS.match(branch):
                branch = branch[1:-1].strip()
            if NULLS.match(branch):
                return "unowned"
    return "owned"


IDENTIFIER = re.compile(r"^[A-Za-z_]\w*$")
DEFINITION = re.compile(r"(\w+)\s*\(([^(){};]*(?:\([^(){};]*\)[^(){};]*)*)\)\s*(?:const\s*)?(?:override\s*)?\{")


def parameter_of(clean, pos, name):
    """(function, index) when name is a parameter of the function whose
    body holds pos; None otherwise."""
    for m in reversed(list(DEFINITION.finditer(clean, 0, pos))):
        if m.group(1) in ("if", "for", "while", "switch", "catch", "return"):
            continue
        # The body must still be open at pos.
        depth = 0
        for c in clean[m.end() - 1:pos]:
            depth += c == "{"
            depth -= c == "}"
        if depth <= 0:
            continue
        params = [p.strip() for p in m.group(2).split(",")] if m.group(2).strip() else []
        for i, param in enumerate(params):
            words = re.findall(r"\w+", param.split("=")[0])
            if words and words[-1] == name:
                return m.group(1), i
        return None
    return None


def scan(path, text):
    """(line, call, owner, verdict) for each question of a source; an owner
    that is a parameter of its function is (line, call, owner, (function,
    index)) for the callers to judge."""
    clean = strip_comments(text)
    rows = []

    def line_of(pos):
        return clean.count("\n", 0, pos) + 1

    members = {m.start(1) for m in MEMBER_CALL.finditer(clean)}
    for m in CALL.finditer(clean):
        name = m.group(1)
        # A member MessageBox of a window (CWnd::MessageBox) is owned by it.
        if m.start(1) in members:
            rows.append((line_of(m.start()), name, "this window", "owned"))
            continue
        # A declaration or definition of a function of that name.
        before = clean[max(0, m.start() - 40):m.start()]
        if re.search(r"(int|INT_PTR|BOOL|void)\s+(\w+::)?$", before):
            continue
        args = arguments(clean, m.end() - 1)
        index = CALLS[name]
        if len(args) <= index:
            continue
        owner = args[index]
        # The framework's member form: MessageBox(text, caption, type).
        if name == "MessageBox" and (owner.startswith('"') or len(args) < 4):
            rows.append((line_of(m.start()), name, "this window", "owned"))
            continue
        judged = verdict(owner)
        if IDENTIFIER.match(owner):
            judged = parameter_of(clean, m.start(), owner) or judged
        rows.append((line_of(m.start()), name, owner, judged))
    for m in OWNER_FIELD.finditer(clean):
        owner = m.group(1).strip()
        rows.append((line_of(m.start()), "hwndOwner", owner, verdict(owner)))
    for m in DOMODAL.finditer(clean):
        rows.append((line_of(m.start()), "DoModal", "its parent, else the frame", "owned"))
    return rows


def product_sources(root):
    for top in sorted(os.listdir(root)):
        base = os.path.join(root, top)
        if not os.path.isdir(base) or top.startswith(".") or top in SKIPPED_TOPS - {"platform"}:
            continue
        if top == "platform":
            dirs = [os.path.join(base, d) for d in sorted(LAYER_KEPT)]
        else:
            dirs = [base]
        for d in dirs:
            for folder, subdirs, files in os.walk(d):
                subdirs[:] = sorted(s for s in subdirs if s not in SKIPPED_PARTS and not s.startswith("."))
                for f in sorted(files):
                    if f.endswith((".cpp", ".h", ".cc", ".hpp")):
                        yield os.path.join(folder, f)


def callers(sources, function, index, depth=0):
    """(where, argument, verdict) of each call of the function that hands
    it an owner at that place; a caller's own parameter is followed."""
    call = re.compile(r"(?<![\w])" + re.escape(function) + r"\s*\(")
    found = []
    for relative, clean in sources:
        if function not in clean:
            continue
        for m in call.finditer(clean):
            before = clean[max(0, m.start() - 60):m.start()]
            if re.search(r"(\w[\w:<>*&\s]*\s[*&]*|::)$", before) and not re.search(
                    r"(return|=|\(|,|!|&&|\|\|)\s*$", before):
                continue  # a declaration or definition
            args = arguments(clean, m.end() - 1)
            if len(args) <= index:
                continue
            argument = args[index]
            where = f"{relative}:{clean.count(chr(10), 0, m.start()) + 1}"
            judged = verdict(argument)
            if IDENTIFIER.match(argument) and depth < 3:
                outer = parameter_of(clean, m.start(), argument)
                if outer:
                    found.extend(callers(sources, outer[0], outer[1], depth + 1))
                    continue
            found.append((where, argument, judged))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
    parser.add_argument("--list", action="store_true", help="print the whole table, not only the unowned")
    options = parser.parse_args()
    unowned, total = [], 0
    sources, texts = [], {}
    for path in product_sources(options.root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        relative = os.path.relpath(path, options.root)
        sources.append((relative, strip_comments(text)))
        texts[relative] = text
    for relative, text in texts.items():
        if not any(word in text for word in ("MessageBox", "DialogBox", "hwndOwner", "DoModal")):
            continue
        for line, call, owner, judged in scan(relative, text):
            total += 1
            if isinstance(judged, tuple):
                # The owner its callers give the function.
                given = callers(sources, judged[0], judged[1])
                rows = [f"{relative}:{line}: {call}: {owner} of {judged[0]} from {where}: {argument} ({j})"
                        for where, argument, j in given]
                bad = [r for r, (_, _, j) in zip(rows, given) if j == "unowned"]
                if options.list:
                    print(f"{relative}:{line}: {call}: {owner}, the parameter of {judged[0]}")
                    for r in rows:
                        print("  " + r)
                unowned.extend(bad)
                continue
            row = f"{relative}:{line}: {call}: {owner} ({judged})"
            if options.list:
                print(row)
            if judged == "unowned":
                unowned.append(row)
    if unowned:
        print(f"owners: {len(unowned)} of {total} questions and dialogs have no owner:", file=sys.stderr)
        for row in unowned:
            print("  " + row, file=sys.stderr)
        return 1
    print(f"owners: each of the {total} questions and dialogs has an owner")
    return 0


if __name__ == "__main__":
    sys.exit(main())

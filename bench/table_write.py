#!/usr/bin/env python3
"""Writes bench/README.md from the rows bench/table.sh measured.

  table_write.py README ROWS GOALS COMMIT DAY CORES LOAD_BEFORE LOAD_AFTER [ONLY]

ROWS holds one row a line: benchmark, what, peer, figure (tabs between).
GOALS (bench/goals.tsv) gives a row's goal by benchmark, what and peer.
Each row's "then" is its figure in the README before.  Without ONLY the
table is made anew; with ONLY (names with commas), just those benchmarks'
rows are replaced.  The notes after the table's "## Notes" heading stay.
"""
import re
import sys

NOTES = "## Notes"
INTRO = """# Benchmarks

Every benchmark with its peer, its goal and its figure then and now: for
a peer, the project's time over the peer's in paired runs (each round
runs both back to back), the median with the rounds' minimum and
maximum; without one, the benchmark's own figures (the median of its
rounds or runs with their minimum and maximum).  "then" is the row's
figure in this file before the run that gave "now"; "goal" is the figure
the row is held to ("-" for none).  Google Benchmark programs are built
by every preset (measure with `release`); the shell scripts take the out
folder.  Regenerate this file with `bench/table.sh` (see its head)."""
HEADER = "| benchmark | what | peer | goal | then | now |\n|---|---|---|---|---|---|"


def wrap(text):
    words, line, lines = text.split(), "", []
    for w in words:
        if line and len(line) + 1 + len(w) > 72:
            lines.append(line)
            line = w
        else:
            line = f"{line} {w}" if line else w
    return "\n".join(lines + [line])


def listing(items):
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]


def cells(line):
    """The cells of a table line, with escaped bars kept in their cell."""
    parts = re.split(r"(?<!\\) \| ", line.strip()[2:-2])
    return [p.strip().replace("\\|", "|") for p in parts]


def escape(text):
    return text.replace("|", "\\|")


class Readme:
    """The README before: its head paragraphs, its rows and its notes."""

    def __init__(self, path):
        try:
            text = open(path).read()
        except FileNotFoundError:
            text = ""
        lines = text.split("\n")
        cut = next((i for i, l in enumerate(lines) if l.startswith("| benchmark |")), len(lines))
        head = "\n".join(lines[:cut]).strip("\n")
        self.head = [p for p in head.split("\n\n") if p.strip()] if head else []
        rest = lines[cut + 2:] if cut < len(lines) else []
        self.rows = []  # (benchmark, what, peer, goal, then, now)
        notes_at = len(rest)
        for i, l in enumerate(rest):
            if l.startswith(NOTES):
                notes_at = i
                break
            if not l.startswith("| "):
                continue
            c = cells(l)
            if len(c) == 4:  # the older table: benchmark, what, peer, figure
                c = [c[0], c[1], c[2], "-", "-", c[3]]
            if len(c) == 6:
                self.rows.append(tuple(c))
        self.notes = "\n".join(rest[notes_at + 1:]).strip("\n") if notes_at < len(rest) else ""

    def figure(self, key):
        for r in self.rows:
            if (r[0], r[1], r[2]) == key:
                return r[5]
        return "-"


def goals_of(path):
    goals = {}
    for line in open(path).read().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) == 4:
            goals[(parts[0], parts[1], parts[2])] = parts[3]
    return goals


def main(argv):
    readme_path, rows_path, goals_path, commit, day, cores, load_before, load_after = argv[1:9]
    only = [n for n in (argv[9] if len(argv) > 9 else "").strip(",").split(",") if n]
    old = Readme(readme_path)
    goals = goals_of(goals_path)
    new = {}
    order = []
    for r in open(rows_path).read().splitlines():
        c = (r.split("\t") + ["-"] * 4)[:4]
        key = (c[0], c[1], c[2])
        new.setdefault(c[0], []).append((c[0], c[1], c[2], goals.get(key, "-"), old.figure(key), c[3]))
        if c[0] not in order:
            order.append(c[0])
    measured = f"at commit {commit}, {day}, load average {load_before} at the start and {load_after} at the end."
    if only:
        ran = [n for n in only if n in new]
        if not ran:
            sys.exit("none of the named benchmarks ran: bench/README.md stays as it is")
        rows, placed = [], set()
        for r in old.rows:
            if r[0] in ran:
                if r[0] not in placed:
                    rows.extend(new[r[0]])
                    placed.add(r[0])
                continue
            key = (r[0], r[1], r[2])
            rows.append(r[:3] + (goals.get(key, r[3]),) + r[4:])
        rows.extend(r for n in ran if n not in placed for r in new[n])
        # An older sentence "The rows of ... were measured ..." keeps the
        # rows not run now, and goes when none is left.
        older = re.compile(r"The rows of (.+?) were measured (.+?) at the end\.")

        def trimmed(match):
            left = [x.strip() for x in match.group(1).replace(" and ", ", ").split(",")
                    if x.strip() and x.strip() not in ran]
            return f"The rows of {listing(left)} were measured {match.group(2)} at the end." if left else ""

        head = []
        for p in old.head[1:] if old.head and old.head[0].startswith("# Benchmarks") else old.head:
            if p.startswith("Every benchmark with its peer"):
                continue
            # The whole run's sentence no longer holds for the rows run now.
            p = re.sub(r"every row measured in this one(\s+)run\.", r"every row measured in this one\1run, but those named below.", p)
            if "The rows of " in p:
                flat = " ".join(p.split())
                text = " ".join(older.sub(trimmed, flat).split())
                if not text:
                    continue
                if text != flat:
                    p = wrap(text)
            head.append(p)
        head.append(wrap(f"The rows of {listing(ran)} were measured {measured}"))
        notes = old.notes
    else:
        rows = [r for n in order for r in new[n]]
        head = [wrap(f"Commit {commit}, {day}, {cores}, load average {load_before} at the start and "
                     f"{load_after} at the end: every row measured in this one run.")]
        # Where "then" came from: the head of the README before, kept at
        # the top of the notes.
        before = [" ".join(p.split()) for p in old.head
                  if p.startswith("Commit ") or "The rows of " in p]
        # Any other paragraph of the head before goes to the notes.
        other = [p for p in old.head if not (p.startswith("Commit ") or "The rows of " in p or
                                             p.startswith("# Benchmarks") or p.startswith("Every benchmark"))]
        notes = "\n\n".join(other + ([old.notes] if old.notes else []))
        if before:
            said = wrap("The table before this run (its figures are the then column): " + " ".join(before))
            notes = said + ("\n\n" + notes if notes else "")
    with open(readme_path, "w") as f:
        f.write(INTRO + "\n\n" + "\n\n".join(head) + "\n\n" + HEADER + "\n")
        f.write("\n".join("| " + " | ".join(escape(c) for c in r) + " |" for r in rows) + "\n")
        if notes:
            f.write("\n" + NOTES + "\n\n" + notes + "\n")


if __name__ == "__main__":
    main(sys.argv)

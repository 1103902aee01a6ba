#!/usr/bin/env python3
"""Writes the tool-bar strips, tree images and icons that the resource
sources of dist/ name (FILE "...").  Run from anywhere; the pictures land
beside the sources.  Tool-bar strips have the light grey face (192, 192,
192) as background (transparent when drawn), tree images magenta."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

PALETTE = {
    'k': (0, 0, 0), 'w': (255, 255, 255), 'g': (128, 128, 128), 'l': (224, 224, 224),
    'y': (255, 255, 0), 'Y': (128, 128, 0), 'b': (0, 0, 255), 'B': (0, 0, 128),
    'r': (255, 0, 0), 'R': (128, 0, 0), 'G': (0, 128, 0), 'v': (0, 192, 0),
    'c': (0, 255, 255), 'C': (0, 128, 128), 'm': (128, 0, 128), 'o': (255, 128, 0),
}
FACE = (192, 192, 192)
MAGENTA = (255, 0, 255)

# 3 x 5 letters for marks on documents.
LETTERS = {
    'C': ["kkk", "k..", "k..", "k..", "kkk"],
    'S': ["kkk", "k..", "kkk", "..k", "kkk"],
    'H': ["k.k", "k.k", "kkk", "k.k", "k.k"],
    'L': ["k..", "k..", "k..", "k..", "kkk"],
    'A': ["kkk", "k.k", "kkk", "k.k", "k.k"],
    'F': ["kkk", "k..", "kk.", "k..", "k.."],
    'G': ["kkk", "k..", "k.k", "k.k", "kkk"],
    'M': ["k.k", "kkk", "kkk", "k.k", "k.k"],
    'R': ["kk.", "k.k", "kk.", "k.k", "k.k"],
    'W': ["k.k", "k.k", "kkk", "kkk", "k.k"],
    'N': ["kk.", "k.k", "k.k", "k.k", "k.k"],
    'D': ["kk.", "k.k", "k.k", "k.k", "kk."],
    'E': ["kkk", "k..", "kk.", "k..", "kkk"],
    'T': ["kkk", ".k.", ".k.", ".k.", ".k."],
    'P': ["kkk", "k.k", "kkk", "k..", "k.."],
    '1': [".k.", "kk.", ".k.", ".k.", "kkk"],
    '2': ["kk.", "..k", ".k.", "k..", "kkk"],
    '3': ["kk.", "..k", ".k.", "..k", "kk."],
    '4': ["k.k", "k.k", "kkk", "..k", "..k"],
    '0': ["kkk", "k.k", "k.k", "k.k", "kkk"],
    '5': ["kkk", "k..", "kk.", "..k", "kk."],
    '6': [".kk", "k..", "kkk", "k.k", "kkk"],
    '7': ["kkk", "..k", ".k.", ".k.", ".k."],
    '8': ["kkk", "k.k", "kkk", "k.k", "kkk"],
    '9': ["kkk", "k.k", "kkk", "..k", "kk."],
    'I': ["kkk", ".k.", ".k.", ".k.", "kkk"],
    'B': ["kk.", "k.k", "kk.", "k.k", "kk."],
    'O': ["kkk", "k.k", "k.k", "k.k", "kkk"],
    'X': ["k.k", "k.k", ".k.", "k.k", "k.k"],
    'V': ["k.k", "k.k", "k.k", "k.k", ".k."],
    '?': ["kk.", "..k", ".k.", "...", ".k."],
    'Z': ["kkk", "..k", ".k.", "k..", "kkk"],
    '/': ["..k", "..k", ".k.", "k..", "k.."],
    '.': ["...", "...", "...", "...", ".k."],
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[None] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = PALETTE[c] if isinstance(c, str) else c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def box(self, x0, y0, x1, y1, inside, edge='k'):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def art(self, x, y, rows, colour=None):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != '.':
                    self.put(x + dx, y + dy, colour if colour and ch == 'k' else ch)

    def letter(self, x, y, ch, colour='k'):
        self.art(x, y, LETTERS[ch], colour)


# ---- shapes (drawn in a 16 x 15 cell; tree images use 16 x 16) ----

def document(c, colour='w', edge='k'):
    c.fill(3, 1, 10, 13, colour)
    c.fill(3, 4, 12, 13, colour)
    c.line(3, 1, 9, 1, edge)
    c.line(3, 1, 3, 14, edge)
    c.line(3, 14, 12, 14, edge)
    c.line(12, 4, 12, 14, edge)
    c.line(9, 1, 12, 4, edge)
    c.line(9, 1, 9, 4, edge)
    c.line(9, 4, 12, 4, edge)


def lines(c, colour='g'):
    for y in (6, 8, 10, 12):
        c.line(5, y, 10, y, colour)


def folder(c, open_=False, body='y', shade='Y'):
    c.fill(1, 3, 5, 4, body)
    c.frame(1, 3, 5, 4, 'k')
    c.box(1, 4, 13, 12, body)
    c.line(2, 11, 12, 11, shade)
    if open_:
        # The front flap, tilted forward.
        for y in range(7, 13):
            d = (y - 7) // 2
            c.line(4 - d, y, 15 - d, y, shade)
            c.put(4 - d, y, 'k')
            c.put(15 - d, y, 'k')
        c.line(4, 7, 15, 7, 'k')
        c.line(1, 12, 13, 12, 'k')


def arrow_down(c, x, y, colour):
    c.fill(x + 1, y, x + 2, y + 3, colour)
    c.line(x - 1, y + 3, x + 4, y + 3, colour)
    c.line(x, y + 4, x + 3, y + 4, colour)
    c.line(x + 1, y + 5, x + 2, y + 5, colour)


def arrow_up(c, x, y, colour):
    c.line(x + 1, y, x + 2, y, colour)
    c.line(x, y + 1, x + 3, y + 1, colour)
    c.line(x - 1, y + 2, x + 4, y + 2, colour)
    c.fill(x + 1, y + 3, x + 2, y + 5, colour)


def cross(c, x, y, colour='r'):
    for i in range(5):
        c.put(x + i, y + i, colour)
        c.put(x + i + 1, y + i, colour)
        c.put(x + 4 - i, y + i, colour)
        c.put(x + 5 - i, y + i, colour)


def star(c, x, y):
    c.art(x, y, ["..y..", "y.y.y", ".yyy.", "y.y.y", "..y.."])


def plus(c, x, y, colour='G'):
    c.fill(x + 2, y, x + 3, y + 5, colour)
    c.fill(x, y + 2, x + 5, y + 3, colour)


def floppy(c):
    c.box(1, 1, 14, 14, 'B')
    c.fill(4, 2, 11, 6, 'w')
    c.fill(4, 9, 11, 13, 'l')
    c.fill(5, 10, 6, 12, 'B')


def gear(c, x, y, colour='g'):
    c.art(x, y, [".k.k.", "kkkkk", ".k.k.", "kkkkk", ".k.k."], colour)


def hammer(c):
    c.box(2, 2, 9, 5, 'g')
    c.line(7, 6, 13, 12, 'R')
    c.line(8, 6, 14, 12, 'R')


def stop(c):
    c.box(3, 3, 12, 12, 'r', 'R')
    c.fill(5, 7, 10, 8, 'w')


def window(c, caption='B'):
    c.box(1, 2, 14, 13, 'w')
    c.fill(2, 3, 13, 4, caption)


def tiles(c, vertical):
    if vertical:
        c.box(1, 2, 7, 13, 'w')
        c.box(8, 2, 14, 13, 'w')
        c.fill(2, 3, 6, 4, 'B')
        c.fill(9, 3, 13, 4, 'B')
    else:
        c.box(1, 1, 14, 7, 'w')
        c.box(1, 8, 14, 14, 'w')
        c.fill(2, 2, 13, 3, 'B')
        c.fill(2, 9, 13, 10, 'B')


def cascade(c):
    c.box(1, 1, 10, 8, 'w')
    c.fill(2, 2, 9, 3, 'B')
    c.box(5, 6, 14, 14, 'w')
    c.fill(6, 7, 13, 8, 'B')


def magnifier(c):
    c.frame(2, 2, 8, 8, 'k')
    c.fill(3, 3, 7, 7, 'c')
    c.line(8, 8, 13, 13, 'k')
    c.line(9, 8, 14, 13, 'k')


def bookmark(c, colour='C'):
    c.box(4, 1, 11, 13, colour)
    c.line(5, 13, 7, 10, 'k')
    c.line(10, 13, 8, 10, 'k')


def chip(c):
    c.box(4, 3, 11, 12, 'k', 'k')
    for y in (4, 6, 8, 10):
        c.line(2, y, 3, y, 'g')
        c.line(12, y, 13, y, 'g')
    c.put(5, 4, 'w')


def bug(c):
    c.box(5, 4, 10, 12, 'R')
    c.fill(6, 2, 9, 3, 'k')
    for y in (5, 8, 11):
        c.line(2, y, 4, y + 1, 'k')
        c.line(11, y + 1, 13, y, 'k')


def caret(c):
    lines(c, 'k')
    c.fill(7, 3, 7, 13, 'r')


def go_arrow(c, colour='v'):
    for i in range(6):
        c.line(4 + i, 2 + i, 4 + i, 12 - i, colour)
    c.line(4, 2, 10, 7, 'k')
    c.line(4, 12, 10, 7, 'k')
    c.line(4, 2, 4, 12, 'k')


def doc_with(mark):
    def draw(c):
        document(c)
        mark(c)
    return draw


def lettered(ch, colour='k'):
    return doc_with(lambda c: c.letter(6, 7, ch, colour))


def check_box(checked, x=0, y=0):
    """A 12 x 12 check box, empty or ticked, its corner at (x, y)."""
    def draw(c):
        c.box(x, y, x + 11, y + 11, 'w', 'g')
        c.frame(x + 1, y + 1, x + 10, y + 10, 'k')
        if checked:
            c.art(x + 2, y + 3, ["......k", ".....kk", "k...kk.", "kk.kk..", ".kkk...", "..k...."])
    return draw


# ---- strips ----

def strip(cell_w, cell_h, glyphs, background, path):
    out = Canvas(cell_w * len(glyphs), cell_h)
    for i, g in enumerate(glyphs):
        cell = Canvas(cell_w, cell_h)
        if g:
            g(cell)
        for y in range(cell_h):
            for x in range(cell_w):
                out.px[y][i * cell_w + x] = cell.px[y][x] if cell.px[y][x] is not None else background
    write_bmp(out, path)


def write_bmp(canvas, path):
    w, h = canvas.w, canvas.h
    stride = (w * 3 + 3) // 4 * 4
    rows = b''
    for y in range(h - 1, -1, -1):
        row = b''.join(bytes((p[2], p[1], p[0])) for p in canvas.px[y])
        rows += row + b'\0' * (stride - len(row))
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(rows), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + rows)


def write_ico(canvas, path):
    """One 32-bit image with an AND mask: transparent where nothing was drawn."""
    w, h = canvas.w, canvas.h
    xor = b''
    for y in range(h - 1, -1, -1):
        for p in canvas.px[y]:
            xor += bytes((p[2], p[1], p[0], 255)) if p is not None else b'\0\0\0\0'
    mstride = (w + 31) // 32 * 4
    mask = b''
    for y in range(h - 1, -1, -1):
        bits = bytearray(mstride)
        for x, p in enumerate(canvas.px[y]):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    head = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, 32, len(image), 22)
    with open(path, 'wb') as f:
        f.write(head + image)


def workspace(c):
    c.box(1, 3, 14, 13, 'l')
    c.fill(2, 4, 13, 5, 'B')
    c.box(3, 7, 7, 11, 'y')
    c.box(8, 7, 12, 11, 'c')


def project(c):
    c.box(2, 4, 13, 13, 'b', 'B')
    c.fill(4, 2, 11, 4, 'B')
    c.fill(4, 7, 11, 10, 'w')
    c.frame(4, 7, 11, 10, 'k')


def link_project(c):
    project(c)
    c.art(8, 9, ["kkkk.", "k..k.", "kkkkk", "..k.k", "..kkk"], 'y')


def dependency_group(c):
    folder(c, body='c', shade='C')


def greyed(draw):
    def g(c):
        draw(c)
        for y in range(c.h):
            for x in range(c.w):
                p = c.px[y][x]
                if p is not None:
                    v = (p[0] * 3 + p[1] * 6 + p[2]) // 10
                    c.px[y][x] = (128 + v // 2,) * 3
    return g


def function(c):
    c.art(4, 3, ["....m....", "...mmm...", "..mmwmm..", ".mmwwwmm.", "mmwwwwwmm",
                 ".mmwwwmm.", "..mmwmm..", "...mmm...", "....m...."])


def mark(c):
    c.art(3, 3, ["rrrrrrrrr", ".rrrrrrr.", "..rrrrr..", "...rrr...", "....r...."])


def c_source(c):
    document(c)
    c.letter(6, 7, 'C', 'B')


def other_file(c):
    document(c)
    lines(c)


def excluded(c):
    document(c)
    lines(c)
    cross(c, 7, 8)


def custom_build(c):
    document(c)
    gear(c, 6, 7, 'R')


def main():
    tree = [workspace, workspace, project, project, folder, lambda c: folder(c, True),
            c_source, c_source, lettered('S', 'G'), lettered('S', 'G'), link_project, link_project,
            dependency_group, lambda c: folder(c, True, 'c', 'C'), lettered('H', 'm'), lettered('H', 'm'),
            excluded, excluded, other_file, other_file, custom_build, custom_build,
            lettered('L', 'R'), lettered('L', 'R'), mark, greyed(c_source), greyed(excluded), greyed(other_file),
            function]
    strip(16, 16, tree, MAGENTA, os.path.join(HERE, 'TreeDesk', 'nodes.bmp'))
    strip(7, 16, [lambda c: c.art(0, 4, ["kkkkkkk", "kwwwwwk", "kwwwwkk", "kkwwkwk", "kwkkwwk", "kwwwwwk", "kkkkkkk"])],
          MAGENTA, os.path.join(HERE, 'TreeDesk', 'checks.bmp'))

    def new_workspace(c):
        workspace(c)
        star(c, 10, 0)

    def open_folder(c):
        folder(c, True)
        arrow_up(c, 10, 0, 'G')

    def close_doc(c):
        document(c)
        lines(c)
        cross(c, 8, 9)

    def checkout(c):
        document(c)
        arrow_down(c, 7, 6, 'r')

    def checkin(c):
        document(c)
        arrow_up(c, 7, 6, 'G')

    def undo_checkout(c):
        document(c)
        c.art(5, 6, [".kkk..", "k...k.", "k....k", "kkk..k", ".....k", "....k."], 'b')

    def new_folder(c):
        folder(c)
        star(c, 10, 0)

    def remove(c):
        cross(c, 4, 4)

    def build(c):
        hammer(c)

    def compile_(c):
        document(c)
        arrow_down(c, 7, 7, 'b')

    def rebuild(c):
        arrow_down(c, 3, 2, 'b')
        arrow_down(c, 9, 2, 'b')
        c.line(2, 11, 13, 11, 'k')
        c.line(2, 13, 13, 13, 'k')

    def add_to_sc(c):
        document(c)
        plus(c, 6, 7)

    strip(16, 15, [new_workspace, open_folder, floppy, close_doc, checkout, checkin, undo_checkout, new_folder,
                   remove, compile_, build, rebuild, stop, add_to_sc, None],
          FACE, os.path.join(HERE, 'TreeDesk', 'tools.bmp'))

    def big(draw):
        # The large strip: the small image one and a half times, nearest.
        def g(c):
            small = Canvas(16, 15)
            draw(small)
            for y in range(23):
                for x in range(24):
                    p = small.px[y * 15 // 23][x * 16 // 24]
                    if p is not None:
                        c.px[y][x] = p
        return g

    tools = [new_workspace, open_folder, floppy, close_doc, checkout, checkin, undo_checkout, new_folder,
             remove, compile_, build, rebuild, stop, add_to_sc, None]
    strip(24, 23, [big(t) if t else None for t in tools], FACE, os.path.join(HERE, 'TreeDesk', 'tools_large.bmp'))

    # The text editor's strips.
    text = os.path.join(HERE, 'TextDesk')
    strip(16, 16, [lettered('F', 'B'), lettered('R', 'B'), magnifier, bookmark, lambda c: bookmark(c, 'b')],
          FACE, os.path.join(text, 'edit.bmp'))
    strip(16, 16, [window, cascade, lambda c: tiles(c, False), lambda c: tiles(c, True)],
          FACE, os.path.join(text, 'windows.bmp'))
    strip(16, 16, [doc_with(lambda c: c.letter(6, 7, 'M', 'm')), lettered('1', 'B'), lettered('2', 'B'),
                   lettered('3', 'B'), doc_with(lambda c: arrow_up(c, 7, 7, 'G'))],
          FACE, os.path.join(text, 'view.bmp'))
    strip(16, 16, [go_arrow, lambda c: go_arrow(c, 'r'), bug, chip, caret, lettered('A', 'R'),
                   lettered('D', 'R'), lettered('E', 'G'), lettered('W', 'm'), lettered('P', 'C')],
          FACE, os.path.join(text, 'debug.bmp'))
    strip(16, 16, [caret, doc_with(lambda c: arrow_down(c, 7, 7, 'o')), doc_with(lambda c: arrow_up(c, 7, 7, 'o')),
                   lettered('T', 'o')], FACE, os.path.join(text, 'moves.bmp'))

    # The host's own buttons, in the order the frame joins them.
    def new_file(c):
        document(c)
        star(c, 10, 0)

    def save_all(c):
        c.box(4, 0, 14, 10, 'B')
        c.fill(6, 1, 12, 4, 'w')
        c.box(1, 4, 11, 14, 'B')
        c.fill(3, 5, 9, 8, 'w')
        c.fill(3, 11, 9, 13, 'l')

    def scissors(c):
        c.line(4, 1, 9, 9, 'k')
        c.line(11, 1, 6, 9, 'k')
        c.frame(2, 9, 6, 13, 'B')
        c.frame(9, 9, 13, 13, 'B')

    def copy(c):
        c.box(1, 1, 8, 10, 'w')
        c.box(6, 4, 13, 14, 'w')
        for y in (7, 9, 11):
            c.line(8, y, 11, y, 'g')

    def paste(c):
        c.box(1, 2, 10, 14, 'Y')
        c.box(3, 1, 8, 3, 'g')
        c.box(6, 6, 14, 14, 'w')
        for y in (9, 11):
            c.line(8, y, 12, y, 'g')

    def undo(c):
        c.art(1, 3, ["..k.........", ".kk.........", "kkkkkkkkk...", ".kk......k..",
                     "..k.......k.", "..........k.", "..........k.", ".........k..", "......kkk..."], 'B')

    def redo(c):
        c.art(2, 3, [".........k..", ".........kk.", "...kkkkkkkkk", "..k......kk.",
                     ".k.......k..", ".k..........", ".k..........", "..k.........", "...kkk......"], 'B')

    def find_next(c):
        magnifier(c)
        arrow_down(c, 11, 0, 'b')

    def find_previous(c):
        magnifier(c)
        arrow_up(c, 11, 0, 'b')

    def help_index(c):
        c.box(2, 1, 12, 14, 'C')
        c.line(3, 13, 12, 13, 'w')
        c.art(5, 3, [".kkk.", "k...k", "...k.", "..k..", "..k..", ".....", "..k.."], 'y')

    def close_window(c):
        window(c)
        cross(c, 5, 6)

    def close_all(c):
        c.box(1, 1, 10, 9, 'w')
        c.fill(2, 2, 9, 3, 'B')
        c.box(5, 5, 14, 14, 'w')
        c.fill(6, 6, 13, 7, 'B')
        cross(c, 7, 8)

    host = [new_file, open_folder, floppy, save_all, scissors, copy, paste, undo, redo, find_next, find_previous,
            help_index, cascade, lambda c: tiles(c, False), lambda c: tiles(c, True), close_window, close_all]
    strip(16, 15, host, FACE, os.path.join(HERE, 'Zelt', 'toolbar.bmp'))
    strip(24, 23, [big(t) for t in host], FACE, os.path.join(HERE, 'Zelt', 'toolbar_large.bmp'))

    # The trace window: its show command for the host and its frame's tool
    # bar (recording, upload, clear, source, disassembly, records, copy,
    # enter, find, settings, filter).
    def trace_doc(c):
        document(c)
        for y in (5, 7, 9, 11):
            c.line(4, y, 8, y, 'B')
            c.line(9, y, 11, y, 'g')

    def recording(c):
        c.fill(4, 4, 11, 11, 'r')
        c.frame(4, 4, 11, 11, 'R')

    def upload(c):
        trace_doc(c)
        arrow_down(c, 7, 2, 'v')

    def enter(c):
        go_arrow(c, 'B')

    def funnel(c):
        for i, y in enumerate(range(3, 8)):
            c.line(2 + i, y, 13 - i, y, 'B')
        c.fill(6, 8, 9, 13, 'B')

    strip(16, 16, [trace_doc], FACE, os.path.join(HERE, 'HistView', 'command.bmp'))
    strip(24, 24, [big(trace_doc)], FACE, os.path.join(HERE, 'HistView', 'command_large.bmp'))
    strip(16, 15, [recording, upload, lambda c: (trace_doc(c), cross(c, 7, 7)), lettered('S', 'v'),
                   lettered('A', 'm'), lettered('R', 'B'), lambda c: (document(c), lines(c)), enter, magnifier,
                   lambda c: gear(c, 7, 7, 'k'), funnel], FACE, os.path.join(HERE, 'HistView', 'toolbar.bmp'))

    # The host's own icon.
    icon = Canvas(32, 32)
    icon.box(2, 4, 29, 27, 'w')
    icon.fill(3, 5, 28, 8, 'B')
    icon.fill(4, 11, 27, 11, 'g')
    for y in (14, 17, 20, 23):
        icon.line(6, y, 20, y, 'k')
    icon.box(19, 16, 27, 24, 'y')
    icon.letter(22, 18, 'C', 'B')
    write_ico(icon, os.path.join(HERE, 'Zelt', 'zelt.ico'))

    # OsmoCfgBridge: the configuration dialog's row buttons (clear, up,
    # down) and the command list's check images (clear, checked).
    strip(16, 16, [lambda c: cross(c, 7, 7)], FACE, os.path.join(HERE, 'OsmoCfgBridge', 'clear.bmp'))
    strip(16, 16, [lambda c: arrow_up(c, 7, 5, 'B')], FACE, os.path.join(HERE, 'OsmoCfgBridge', 'up.bmp'))
    strip(16, 16, [lambda c: arrow_down(c, 7, 5, 'B')], FACE, os.path.join(HERE, 'OsmoCfgBridge', 'down.bmp'))

    strip(12, 12, [check_box(False), check_box(True)], MAGENTA, os.path.join(HERE, 'OsmoCfgBridge', 'checks.bmp'))

    debugger_pictures()
    windows_pictures()
    command_pictures()
    list_pictures()
    osmoview_pictures()


# ---- the debugger's pictures ----

WHITE = (255, 255, 255)


def scaled(draw, w0, h0, w1, h1):
    """draw, made for a w0 x h0 cell, enlarged to w1 x h1 (nearest)."""
    def g(c):
        small = Canvas(w0, h0)
        draw(small)
        for y in range(h1):
            for x in range(w1):
                p = small.px[y * h0 // h1][x * w0 // w1]
                if p is not None:
                    c.px[y][x] = p
    return g


def disc(c, cx, cy, r, inside, edge='k'):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= r * r:
                c.put(x, y, edge if d > (r - 1) ** 2 else inside)


def ring(c, cx, cy, r, colour):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if (r - 1) ** 2 < d <= r * r:
                c.put(x, y, colour)


def diamond(c, cx, cy, r, inside, edge='k'):
    for y in range(cy - r, cy + r + 1):
        w = r - abs(y - cy)
        for x in range(cx - w, cx + w + 1):
            c.put(x, y, edge if abs(x - cx) == w else inside)
    c.put(cx, cy - r, edge)
    c.put(cx, cy + r, edge)


def pointer(c, x0, y0, size, inside, edge='k'):
    """An arrow pointing right: a shaft and a head, size = head's half height."""
    for i in range(size + 1):
        c.line(x0 + size + i, y0 - size + i, x0 + size + i, y0 + size - i, inside)
    c.fill(x0, y0 - size // 2, x0 + size, y0 + size // 2, inside)
    c.line(x0 + size, y0 - size, x0 + 2 * size, y0, edge)
    c.line(x0 + size, y0 + size, x0 + 2 * size, y0, edge)
    c.line(x0 + size, y0 - size, x0 + size, y0 - size // 2, edge)
    c.line(x0 + size, y0 + size, x0 + size, y0 + size // 2, edge)
    c.line(x0, y0 - size // 2, x0 + size, y0 - size // 2, edge)
    c.line(x0, y0 + size // 2, x0 + size, y0 + size // 2, edge)
    c.line(x0, y0 - size // 2, x0, y0 + size // 2, edge)


def number(c, x, y, n, colour='w'):
    digits = str(n)
    for i, d in enumerate(digits):
        c.letter(x + i * 4, y, d, colour)


def gutter_marks(size):
    """The source window's line marks, in the order of the source profile's
    image numbers: frames (current, selected, call frames), breaks (software,
    hardware, each enabled and disabled; the R software break), a line where
    an event can be set, an unassigned event, an event, the measurement marks
    and messages, bookmarks."""
    if size == 16:
        marks = [
            lambda c: pointer(c, 1, 7, 4, 'y'),
            lambda c: pointer(c, 1, 7, 4, 'v'),
            lambda c: pointer(c, 1, 7, 4, 'w', 'G'),
            lambda c: pointer(c, 3, 7, 3, 'v', 'G'),
            lambda c: disc(c, 7, 7, 5, 'r', 'R'),
            lambda c: (ring(c, 7, 7, 5, 'R'), ring(c, 7, 7, 4, 'r')),
            lambda c: diamond(c, 7, 7, 6, 'r', 'R'),
            lambda c: (diamond(c, 7, 7, 6, 'w', 'R')),
            lambda c: disc(c, 7, 7, 5, 'm', 'k'),
            lambda c: (ring(c, 7, 7, 5, 'm'), ring(c, 7, 7, 4, 'm')),
            lambda c: disc(c, 7, 7, 2, 'g', 'g'),
            lambda c: (c.frame(3, 3, 11, 11, 'g'), c.letter(6, 5, '?', 'g')),
            lambda c: (c.line(4, 2, 4, 13, 'k'), c.box(5, 2, 12, 7, 'b', 'B')),
            lambda c: (c.line(4, 2, 4, 13, 'k'), c.box(5, 2, 12, 7, 'v', 'G')),
            lambda c: pointer(c, 2, 7, 3, 'o', 'R'),
            lambda c: bookmark(c),
        ]
        return marks
    return [
        lambda c: pointer(c, 0, 3, 3, 'y'),
        lambda c: pointer(c, 0, 3, 3, 'v'),
        lambda c: pointer(c, 0, 3, 3, 'w', 'G'),
        lambda c: pointer(c, 1, 3, 2, 'v', 'G'),
        lambda c: disc(c, 3, 3, 3, 'r', 'R'),
        lambda c: ring(c, 3, 3, 3, 'R'),
        lambda c: diamond(c, 3, 3, 3, 'r', 'R'),
        lambda c: diamond(c, 3, 3, 3, 'w', 'R'),
        lambda c: disc(c, 3, 3, 3, 'm', 'k'),
        lambda c: ring(c, 3, 3, 3, 'm'),
        lambda c: disc(c, 3, 3, 1, 'g', 'g'),
        lambda c: c.frame(1, 1, 6, 6, 'g'),
        lambda c: (c.line(1, 0, 1, 7, 'k'), c.box(2, 0, 6, 3, 'b', 'B')),
        lambda c: (c.line(1, 0, 1, 7, 'k'), c.box(2, 0, 6, 3, 'v', 'G')),
        lambda c: pointer(c, 0, 3, 2, 'o', 'R'),
        lambda c: c.box(2, 0, 5, 7, 'C'),
    ]


def event_picture(n, size):
    """The event module's picture n: breaks by kind (software, hardware, the R
    software break, not yet known), each enabled and disabled; combinations
    (AND, OR, sequence); events switched off; every other event a flag."""
    soft = {51: True, 52: False, 69: True, 70: False}
    hard = {49: True, 50: False, 67: True, 68: False}
    rsoft = {76: True, 77: False, 78: True, 79: False}
    unknown = {53: True, 54: False, 71: True, 72: False}
    groups = {23: ('A', True), 27: ('A', False), 24: ('O', True), 28: ('O', False), 25: ('S', True),
              29: ('S', False)}
    big = size == 16
    r = 5 if big else 3
    cx = 7 if big else 3

    def draw(c):
        for table, inside in ((soft, 'r'), (rsoft, 'm'), (unknown, 'g')):
            if n in table:
                if table[n]:
                    disc(c, cx, cx, r, inside, 'k' if inside == 'm' else 'R' if inside == 'r' else 'k')
                else:
                    ring(c, cx, cx, r, 'R' if inside == 'r' else inside)
                return
        if n in hard:
            diamond(c, cx, cx, r + 1, 'r' if hard[n] else 'w', 'R')
            return
        if n == 75:
            disc(c, cx, cx, r, 'l', 'g')
            if big:
                cross(c, 4, 4)
            return
        if n in groups:
            ch, on = groups[n]
            if big:
                c.box(2, 2, 12, 12, 'y' if on else 'w', 'k' if on else 'g')
                c.letter(6, 5, ch, 'k' if on else 'g')
            else:
                c.box(0, 0, 6, 6, 'y' if on else 'w', 'k' if on else 'g')
            return
        on = n % 2 == 1
        if big:
            c.line(4, 2, 4, 13, 'k')
            c.box(5, 2, 12, 7, 'b' if on else 'w', 'B')
        else:
            c.line(1, 0, 1, 7, 'k')
            c.box(2, 0, 6, 3, 'b' if on else 'w', 'B')
    return draw


def tool(letter=None, colour='B'):
    """A letter in the cell's lower right corner, as a variant mark."""
    def mark(c):
        if letter:
            c.fill(10, 9, 14, 15, FACE)
            c.letter(11, 10, letter, colour)
    return mark


def both(*draws):
    def g(c):
        for d in draws:
            d(c)
    return g


def text_lines(c, colour='g'):
    for y in (3, 6, 9, 12):
        c.line(1, y, 7, y, colour)


def step_in(c):
    text_lines(c)
    c.line(11, 1, 11, 8, 'b')
    c.line(12, 1, 12, 8, 'b')
    arrow_down(c, 10, 8, 'b')


def step_over(c):
    text_lines(c)
    c.art(6, 1, [".bbbb..", "b....b.", "b.....b", "......b", "....bbbbb", ".....bbb.", "......b.."], 'b')


def step_out(c):
    text_lines(c)
    arrow_up(c, 10, 1, 'b')
    c.line(11, 7, 11, 13, 'b')
    c.line(12, 7, 12, 13, 'b')


def skip(c):
    text_lines(c)
    c.line(8, 7, 12, 7, 'o')
    c.line(8, 8, 12, 8, 'o')
    c.art(12, 4, ["k..", "kk.", "kkk", "kkk", "kk.", "k.."], 'o')


def reset(c):
    ring(c, 7, 8, 6, 'R')
    ring(c, 7, 8, 5, 'R')
    c.fill(7, 1, 9, 4, None)
    for y in range(1, 5):
        for x in range(7, 10):
            c.px[y][x] = None
    c.art(8, 0, ["k...", "kk..", "kkk.", "kk..", "k..."], 'R')


def go_small(c, x, y):
    c.art(x, y, ["v...", "vv..", "vvv.", "vvvv", "vvv.", "vv..", "v..."])


def to_cursor(c):
    caret(c)
    go_small(c, 0, 8)


def pc_here(c):
    caret(c)
    c.art(0, 8, ["y...", "yy..", "yyy.", "yyyy", "yyy.", "yy..", "y..."])


def lightning(c, colour='o'):
    c.art(5, 1, ["....kk", "...kk.", "..kk..", ".kkkkk", "...kk.", "..kk..", ".kk...", "kk....", "k....."], colour)


def plug(c):
    c.box(1, 5, 5, 10, 'g')
    c.box(10, 5, 14, 10, 'g')
    c.line(5, 7, 10, 7, 'k')
    c.line(5, 8, 10, 8, 'k')
    c.line(0, 7, 1, 7, 'k')
    c.line(14, 7, 15, 7, 'k')


def delete_all(mark):
    def g(c):
        mark(c)
        cross(c, 8, 9)
    return g


def chart(c):
    c.box(1, 2, 14, 13, 'w')
    c.line(2, 11, 5, 7, 'b')
    c.line(5, 7, 8, 9, 'b')
    c.line(8, 9, 13, 4, 'b')


def released_chip(colour):
    def g(c):
        chip(c)
        c.fill(6, 6, 9, 9, colour)
    return g


def run_images():
    """The images of the run commands, in the order the run control names
    them to the host."""
    return [
        go_arrow, stop, step_in, both(step_in, tool('I')), step_over, both(step_over, tool('I')), step_out,
        skip, both(skip, tool('I')), reset, both(reset, lambda c: go_small(c, 0, 9)), to_cursor, pc_here,
        lightning, both(lambda c: lightning(c, 'y'), lambda c: arrow_down(c, 11, 9, 'b')), plug,
        delete_all(lambda c: lettered('E', 'b')(c)), delete_all(lambda c: disc(c, 6, 6, 4, 'r', 'R')), bug,
        released_chip('v'), gear_doc, released_chip('r'), chart, lettered('T', 'o'), lettered('C', 'G'),
        released_chip('y'),
    ]


def gear_doc(c):
    document(c)
    gear(c, 5, 7, 'B')


def debugger_tree():
    """The debugger tree's images: a profile of no known target, the active
    mark (an overlay), in-circuit emulator, debug monitor and simulator
    profiles, two spare profile pictures, the folder closed and open, the
    main and lap timers, a security profile, on-chip debug emulator profiles
    (plain, spare, stand-alone)."""
    def profile(mark):
        def g(c):
            document(c)
            mark(c)
        return g

    def active(c):
        c.art(0, 9, ["......v", ".....vv", "v...vv.", "vv.vv..", ".vvv...", "..v...."])

    def clock(r):
        def g(c):
            disc(c, 7, 7, r, 'w', 'k')
            c.line(7, 7 - r + 2, 7, 7, 'k')
            c.line(7, 7, 7 + r // 2, 7 + r // 2, 'k')
        return g

    def lock(c):
        ring(c, 7, 5, 3, 'k')
        c.box(3, 6, 11, 13, 'y', 'k')
        c.put(7, 9, 'k')
        c.put(7, 10, 'k')

    def simulator(c):
        window(c, 'G')
        c.letter(6, 7, 'S', 'G')

    def on_chip(letter, colour='k'):
        def g(c):
            chip(c)
            if letter:
                c.fill(10, 9, 14, 15, None)
                c.letter(11, 10, letter, colour)
        return g

    return [profile(lambda c: c.letter(6, 7, '?', 'g')), active, on_chip('E', 'R'),
            profile(lambda c: c.letter(6, 7, 'M', 'B')), simulator, profile(lines), profile(lines),
            folder, lambda c: folder(c, True), clock(6), clock(4), lock, on_chip(None), on_chip(None),
            on_chip('S', 'B')]


def clock(c):
    disc(c, 7, 7, 6, 'w', 'k')
    c.line(7, 3, 7, 7, 'k')
    c.line(7, 7, 10, 9, 'k')


def clear_marks(c):
    c.box(2, 4, 12, 10, 'y')
    cross(c, 5, 5)


def read_now(c):
    c.art(2, 2, ["..bbbb....", ".b....b...", "b......b..", "b.....bbb.", "b......b..",
                 ".........b", "..b......b", ".bbb.....b", "..b......b", "...b....b.", "....bbbb.."])


def memory_images():
    """The memory window's buttons: byte, word and long word units, freeze,
    a new memory window, copy and fill, the run-time display, trigger mode,
    clear marks, read now."""
    def freeze(c):
        c.line(7, 1, 7, 13, 'b')
        c.line(1, 7, 13, 7, 'b')
        c.line(3, 3, 11, 11, 'b')
        c.line(11, 3, 3, 11, 'b')

    def new_window(c):
        window(c)
        c.letter(4, 7, 'M', 'B')
        star(c, 10, 0)

    def fill(c):
        c.box(1, 1, 8, 8, 'w')
        c.box(6, 6, 13, 13, 'c')
        arrow_down(c, 9, 1, 'G')

    return [lettered('B', 'B'), lettered('W', 'B'), lettered('L', 'B'), freeze, new_window, fill, clock,
            lambda c: lightning(c), clear_marks, read_now, None]


def debugger_pictures():
    text = os.path.join(HERE, 'TextDesk')
    strip(8, 8, gutter_marks(8), WHITE, os.path.join(text, 'marks8.bmp'))
    strip(16, 16, gutter_marks(16), WHITE, os.path.join(text, 'marks16.bmp'))

    trigger = os.path.join(HERE, 'FxTrigger')
    strip(8, 8, [event_picture(n, 8) for n in range(16)], WHITE, os.path.join(trigger, 'badges8a.bmp'))
    strip(16, 16, [event_picture(n, 16) for n in range(16)], WHITE, os.path.join(trigger, 'badges16a.bmp'))
    strip(8, 8, [event_picture(n, 8) for n in range(16, 116)], WHITE, os.path.join(trigger, 'badges8b.bmp'))
    strip(16, 16, [event_picture(n, 16) for n in range(16, 116)], WHITE, os.path.join(trigger, 'badges16b.bmp'))
    strip(8, 8, [event_picture(n, 8) for n in range(116, 216)], WHITE, os.path.join(trigger, 'badges8c.bmp'))
    strip(16, 16, [event_picture(n, 16) for n in range(116, 216)], WHITE, os.path.join(trigger, 'badges16c.bmp'))

    run = os.path.join(HERE, 'RunCtl')
    strip(16, 16, run_images(), FACE, os.path.join(run, 'run.bmp'))
    strip(32, 32, [scaled(g, 16, 16, 32, 32) for g in run_images()], FACE, os.path.join(run, 'run_large.bmp'))
    strip(16, 16, debugger_tree(), WHITE, os.path.join(run, 'tree.bmp'))

    strip(16, 16, memory_images(), FACE, os.path.join(HERE, 'DumpView', 'memory.bmp'))


def stopview_pictures():
    """The breakpoint window's command bitmap and its dialog's buttons."""
    def break_dot(c):
        disc(c, 7, 7, 5, 'r', 'R')

    def new_break(c):
        document(c)
        disc(c, 7, 9, 3, 'r', 'R')
        star(c, 10, 0)

    def delete_break(c):
        disc(c, 6, 7, 4, 'r', 'R')
        cross(c, 9, 9)

    def sequence(c):
        for x in (1, 6, 11):
            disc(c, x + 1, 7, 2, 'r', 'R')
        c.line(4, 7, 5, 7, 'k')
        c.line(9, 7, 10, 7, 'k')

    def and_or(c):
        disc(c, 5, 7, 4, 'w', 'B')
        disc(c, 10, 7, 4, 'w', 'B')
        c.fill(7, 5, 8, 9, 'r')

    def break_map(c):
        c.box(1, 1, 14, 14, 'w')
        for y in (5, 9):
            c.line(1, y, 14, y, 'g')
        for x in (5, 9):
            c.line(x, 1, x, 14, 'g')
        c.fill(6, 6, 8, 8, 'r')

    def hollow(c):
        disc(c, 7, 7, 5, 'w', 'R')

    def show_all(c):
        lines(c)
        disc(c, 11, 11, 3, 'r', 'R')

    where = os.path.join(HERE, 'StopView')
    os.makedirs(where, exist_ok=True)
    strip(16, 16, [break_dot], FACE, os.path.join(where, 'command.bmp'))
    strip(24, 24, [scaled(break_dot, 16, 16, 24, 24)], FACE, os.path.join(where, 'command_large.bmp'))
    for name, draw in (('new', new_break), ('delete', delete_break), ('sequence', sequence), ('andor', and_or),
                       ('breakmap', break_map), ('toggle', hollow), ('showall', show_all)):
        strip(16, 16, [draw], FACE, os.path.join(where, name + '.bmp'))


def window_with(ch, colour='B'):
    def g(c):
        window(c)
        c.letter(6, 7, ch, colour)
    return g


def watch_icons(size):
    """The icons of a watch row: cannot be monitored (a grey dot), monitored
    (a green disc), can be monitored (an open ring), trigger or monitored in
    trigger mode (an orange disc), monitored while the link is down (grey
    disc with a red bar)."""
    m = size // 2 - 1 if size == 16 else 3
    r = 6 if size == 16 else 3

    def cannot(c):
        disc(c, m, m, 2 if size == 16 else 1, 'g', 'g')

    def monitored(c):
        disc(c, m, m, r, 'v', 'G')

    def can(c):
        ring(c, m, m, r, 'G')

    def trigger(c):
        disc(c, m, m, r, 'o', 'R')

    def link_down(c):
        disc(c, m, m, r, 'l', 'g')
        c.line(m - r + 1, m + r - 1, m + r - 1, m - r + 1, 'r')

    return [cannot, monitored, can, trigger, link_down]


def windows_pictures():
    """The tool bars and command images of the debugger's windows."""
    def registers(ch):
        def g(c):
            c.box(1, 2, 14, 13, 'w')
            c.letter(3, 5, ch, 'B')
            c.line(8, 5, 12, 5, 'g')
            c.line(8, 8, 12, 8, 'g')
            c.line(8, 11, 12, 11, 'g')
        return g

    def record(c):
        disc(c, 7, 7, 4, 'r', 'R')

    def stack(c):
        for i, y in enumerate((2, 6, 10)):
            c.box(2 + i, y, 12 + i, y + 3, 'y' if i == 0 else 'w')

    def to_frame(c):
        stack(c)
        pointer(c, 0, 3, 2, 'y')

    def frame_marks(size):
        if size == 16:
            return [None, lambda c: pointer(c, 1, 7, 4, 'y')]
        return [None, lambda c: pointer(c, 0, 3, 3, 'y')]

    def find_in_files(c):
        folder(c)
        c.frame(6, 5, 11, 10, 'k')
        c.fill(7, 6, 10, 9, 'c')
        c.line(11, 10, 14, 13, 'k')

    def run_script(c):
        document(c)
        go_small(c, 6, 6)

    def stop_script(c):
        document(c)
        c.box(5, 7, 10, 12, 'r', 'R')

    def isa_cycle(c):
        chip(c)
        c.line(1, 14, 14, 14, 'b')
        c.put(13, 13, 'b')
        c.put(13, 15, 'b')

    cpu = os.path.join(HERE, 'CpuStateView')
    strip(16, 16, [registers('R'), registers('X'), clock, clear_marks], FACE, os.path.join(cpu, 'registers.bmp'))
    strip(16, 16, [window_with('R')], FACE, os.path.join(cpu, 'command.bmp'))
    strip(24, 24, [scaled(window_with('R'), 16, 16, 24, 24)], FACE, os.path.join(cpu, 'command_large.bmp'))

    frames = os.path.join(HERE, 'FrameView')
    strip(16, 16, [stack, to_frame], FACE, os.path.join(frames, 'commands.bmp'))
    strip(24, 24, [scaled(stack, 16, 16, 24, 24), scaled(to_frame, 16, 16, 24, 24)], FACE,
          os.path.join(frames, 'commands_large.bmp'))
    strip(16, 16, frame_marks(16), WHITE, os.path.join(frames, 'marks16.bmp'))
    strip(8, 8, frame_marks(8), WHITE, os.path.join(frames, 'marks8.bmp'))

    expr = os.path.join(HERE, 'ExprView')
    strip(16, 16, [read_now, both(read_now, lambda c: go_small(c, 10, 8)), gear_doc, record], FACE,
          os.path.join(expr, 'watchbar.bmp'))
    strip(16, 16, watch_icons(16), WHITE, os.path.join(expr, 'items16.bmp'))
    strip(8, 8, watch_icons(8), WHITE, os.path.join(expr, 'items8.bmp'))
    watch = [window_with('W'), window_with('A'), window_with('E')]
    strip(16, 16, watch, FACE, os.path.join(expr, 'commands.bmp'))
    strip(24, 24, [scaled(g, 16, 16, 24, 24) for g in watch], FACE, os.path.join(expr, 'commands_large.bmp'))

    grep = os.path.join(HERE, 'GrepPane')
    strip(16, 16, [find_in_files], FACE, os.path.join(grep, 'findinfiles.bmp'))

    stopview_pictures()

    cue = os.path.join(HERE, 'CueHost')
    strip(16, 16, [run_script, stop_script], FACE, os.path.join(cue, 'scripts.bmp'))
    strip(24, 24, [scaled(run_script, 16, 16, 24, 24), scaled(stop_script, 16, 16, 24, 24)], FACE,
          os.path.join(cue, 'scripts_large.bmp'))

    def log(c):
        document(c)
        lines(c, 'k')

    for folder_name, name, draw in (('LogPane', 'output', log), ('DumpView', 'command', window_with('M')),
                                    ('NameView', 'command', window_with('S'))):
        where = os.path.join(HERE, folder_name)
        strip(16, 16, [draw], FACE, os.path.join(where, name + '.bmp'))
        strip(24, 24, [scaled(draw, 16, 16, 24, 24)], FACE, os.path.join(where, name + '_large.bmp'))

    def console(c):
        c.box(1, 2, 14, 13, 'k', 'g')
        c.art(3, 5, ["k..", ".k.", "..k", ".k.", "k.."], 'v')
        c.line(7, 10, 11, 10, 'w')

    def execute(c):
        c.art(2, 3, ["..........kk", "..........kk", "..........kk", "...k......kk", "..kk......kk",
                     ".kkkkkkkkkkk", "kkkkkkkkkkkk", ".kkkkkkkkkk.", "..kk........", "...k........"], 'G')

    where = os.path.join(HERE, 'ConsoleView')
    strip(16, 16, [execute], FACE, os.path.join(where, 'execute.bmp'))
    strip(16, 16, [console], FACE, os.path.join(where, 'command.bmp'))
    strip(24, 24, [scaled(console, 16, 16, 24, 24)], FACE, os.path.join(where, 'command_large.bmp'))

    text = os.path.join(HERE, 'TextDesk')
    strip(16, 16, [isa_cycle], FACE, os.path.join(text, 'mixbar.bmp'))
    strip(16, 16, [lettered('S', 'G'), isa_cycle], FACE, os.path.join(text, 'pcbar.bmp'))
    strip(16, 16, [lettered('1', 'B'), lettered('2', 'B'), lettered('3', 'B')], FACE, os.path.join(text, 'isa.bmp'))
    strip(16, 16, [lettered('S', 'G'), lettered('M', 'm'), lettered('A', 'R')], FACE,
          os.path.join(text, 'items.bmp'))

    # The assemble window's bar: start address, write the rows, clear the
    # list, edit, insert and delete a row.
    def start_address(c):
        text_lines(c)
        c.art(9, 2, ["..r..", ".rrr.", "rr.rr", "rrrrr", "rr.rr", "rr.rr"])
        go_small(c, 9, 8)

    def write_rows(c):
        chip(c)
        arrow_down(c, 6, 0, 'r')

    def clear_list(c):
        text_lines(c)
        cross(c, 8, 8)

    def edit_row(c):
        text_lines(c, 'k')
        c.line(9, 12, 14, 3, 'o')
        c.line(10, 12, 15, 3, 'o')
        c.put(9, 13, 'k')

    def insert_row(c):
        text_lines(c)
        plus(c, 9, 8)

    def delete_row(c):
        text_lines(c)
        c.fill(9, 10, 14, 11, 'r')

    where = os.path.join(HERE, 'InstrView')
    strip(16, 15, [start_address, write_rows, clear_list, edit_row, insert_row, delete_row], FACE,
          os.path.join(where, 'assemblebar.bmp'))

    # The RTOS window's tracker: upload the trace, reset its mark.
    def upload_trace(c):
        document(c)
        lines(c)
        arrow_down(c, 6, 1, 'v')

    def reset_mark(c):
        bookmark(c, 'o')
        cross(c, 7, 8, 'R')

    where = os.path.join(HERE, 'OsmoView')
    strip(16, 15, [upload_trace, reset_mark], FACE, os.path.join(where, 'tracker.bmp'))

    recordlens_pictures()


def recordlens_pictures():
    """RecordLens: the statement list's focus marker (15 x 11, window
    colour around it) and the symbol tree's six item images (16 x 16,
    white transparent)."""
    where = os.path.join(HERE, 'RecordLens')
    marker = Canvas(15, 11)
    marker.art(2, 1, ["kk.......", "kbk......", "kbbk.....", "kbbbk....", "kbbbbk...", "kbbbbbk..",
                      "kbbbbk...", "kbbbk....", "kbbk.....", "kbk......", "kk......."])
    for y in range(11):
        for x in range(15):
            if marker.px[y][x] is None:
                marker.px[y][x] = WHITE
    write_bmp(marker, os.path.join(where, 'marker.bmp'))

    def program(c):
        chip(c)

    def source(c):
        document(c)
        lines(c, 'k')

    def function(c):
        c.box(2, 4, 13, 11, 'y', 'k')
        c.art(4, 6, ["k.k.kk", ".k..k.", "k.k.kk"], 'k')

    def variable(colour):
        def draw(c):
            c.box(3, 3, 12, 12, colour, 'k')
            c.art(6, 6, ["k..k", "k..k", ".kk.", ".kk."], 'k')
        return draw

    # The main frame's tool bar: open, update from the simulator, about,
    # context help.
    def open_log(c):
        folder(c, True)

    def update(c):
        document(c)
        lines(c)
        c.art(6, 5, [".vvv.", "v...v", "v...v", "v..vvv", "....v."], 'v')

    def about(c):
        c.box(2, 1, 13, 13, 'b', 'B')
        c.art(7, 3, ["w", ".", "w", "w", "w", "w", "w", "w"], 'w')

    def context_help(c):
        c.art(0, 1, ["k......", "kk.....", "kwk....", "kwwk...", "kwwwk..", "kwwwwk.", "kwwkkk.", "kk.kk..",
                     "k...kk.", "....kk."])
        c.art(9, 3, [".kkk.", "k...k", "...k.", "..k..", "..k..", ".....", "..k.."], 'b')

    strip(16, 15, [open_log, update, about, context_help], FACE, os.path.join(where, 'toolbar.bmp'))

    # The view list's images (white transparent), by view type: the root
    # (0), a group (1) and each kind's leaf; the numbers no kind uses show
    # a plain view.
    def view(c):
        c.box(1, 2, 14, 13, 'l')
        c.fill(2, 3, 13, 4, 'B')

    def view_list(colour):
        def g(c):
            view(c)
            for y in (6, 8, 10, 12):
                c.line(3, y, 12, y, colour)
        return g

    def snapshot(c):
        view(c)
        c.box(4, 6, 11, 12, 'g')
        disc(c, 7, 9, 2, 'c', 'k')

    def profiler(detail):
        def g(c):
            view(c)
            for i, w in enumerate((9, 6, 3)):
                c.fill(3, 6 + 2 * i, 3 + w, 6 + 2 * i, 'r')
            if detail:
                c.line(3, 12, 12, 12, 'k')
        return g

    def coverage(c):
        view(c)
        c.fill(3, 6, 4, 12, 'v')
        c.fill(3, 9, 4, 10, 'r')
        for y in (6, 8, 10, 12):
            c.line(6, y, 12, y, 'g')

    def state_chart(c):
        view(c)
        c.art(3, 6, ["kkk.......", "..k.......", "..kkkk....", ".....k....", ".....kkkkk"], 'b')

    def locality(colour, temporal):
        def g(c):
            view(c)
            for i, h in enumerate((2, 5, 3, 6, 1)):
                c.fill(3 + 2 * i, 12 - h, 3 + 2 * i, 12, colour)
            if temporal:
                c.line(3, 6, 12, 6, 'k')
        return g

    def message_list(c):
        view_list('g')(c)
        c.fill(3, 6, 4, 7, 'y')
        c.fill(3, 10, 4, 11, 'r')

    def symbol_tree(c):
        view(c)
        c.line(4, 6, 4, 12, 'k')
        for y in (8, 11):
            c.line(4, y, 6, y, 'k')
            c.fill(7, y - 1, 9, y + 1, 'c')

    leaves = {0: program, 1: lambda c: folder(c, True), 3: view_list('b'), 5: snapshot, 7: view_list('v'),
              8: profiler(False), 9: profiler(True), 10: coverage, 11: view_list('m'), 12: state_chart,
              15: symbol_tree, 16: locality('b', False), 18: locality('b', True), 20: locality('m', False),
              22: locality('m', True), 24: message_list}
    strip(16, 16, [leaves.get(i, view) for i in range(26)], WHITE, os.path.join(where, 'viewlist.bmp'))

    # The time cursors' handles (10 x 10, face colour transparent): the
    # first cursor's in blue, the second's in green; the top one points
    # down at the cursor's line, the bottom one up.
    def handle(colour, top):
        def g(c):
            for i in range(5):
                y = 2 + i if top else 7 - i
                c.line(i, y, 9 - i, y, colour)
            c.fill(4, 7 if top else 0, 5, 9 if top else 2, colour)
        return g

    for name, draw in (('handle_first_top', handle('b', True)), ('handle_first_bottom', handle('b', False)),
                       ('handle_second_top', handle('G', True)), ('handle_second_bottom', handle('G', False))):
        strip(10, 10, [draw], FACE, os.path.join(where, name + '.bmp'))

    pictures = [('sym_program', program), ('sym_source', source), ('sym_function', function),
                ('sym_global', variable('c')), ('sym_module', variable('v')), ('sym_local', variable('o'))]
    for name, draw in pictures:
        strip(16, 16, [draw], WHITE, os.path.join(where, name + '.bmp'))


def command_pictures():
    """The pictures of the add-ins' commands that the host's tool bars and
    menus show, and the simulator options' data page."""
    def workspace_window(c):
        window(c)
        c.fill(3, 6, 5, 11, 'y')
        c.line(7, 7, 12, 7, 'g')
        c.line(7, 9, 12, 9, 'g')
        c.line(7, 11, 11, 11, 'g')

    strip(16, 15, [workspace_window], FACE, os.path.join(HERE, 'SpacePane', 'command.bmp'))
    strip(24, 23, [scaled(workspace_window, 16, 15, 24, 23)], FACE, os.path.join(HERE, 'SpacePane', 'command_large.bmp'))

    def flash(c):
        chip(c)
        lightning(c)

    strip(16, 16, [flash], FACE, os.path.join(HERE, 'RomBurn', 'command.bmp'))
    strip(24, 24, [scaled(flash, 16, 16, 24, 24)], FACE, os.path.join(HERE, 'RomBurn', 'command_large.bmp'))

    def connect(c):
        plug(c)
        c.line(5, 7, 10, 7, 'v')
        c.line(5, 8, 10, 8, 'v')

    def disconnect(c):
        plug(c)
        c.fill(6, 7, 9, 8, None)  # the two halves apart
        cross(c, 5, 10)

    strip(16, 16, [connect, disconnect], FACE, os.path.join(HERE, 'ChartBridge', 'commands.bmp'))
    strip(24, 24, [scaled(connect, 16, 16, 24, 24), scaled(disconnect, 16, 16, 24, 24)], FACE,
          os.path.join(HERE, 'ChartBridge', 'commands_large.bmp'))

    # The data page: its rows' images (a variable found in the program, one
    # not found) and its tool bar (add, delete).
    def variable_found(c):
        c.box(2, 4, 13, 11, 'w', 'B')
        c.fill(4, 6, 11, 9, 'c')

    def variable_missing(c):
        c.box(2, 4, 13, 11, 'w', 'g')
        cross(c, 5, 5)

    def add(c):
        document(c)
        plus(c, 8, 8)

    def delete(c):
        document(c)
        cross(c, 7, 7)

    strip(16, 16, [variable_found, variable_missing], MAGENTA, os.path.join(HERE, 'IssSettings', 'data.bmp'))
    strip(16, 15, [add, delete], FACE, os.path.join(HERE, 'IssSettings', 'datatools.bmp'))


def list_pictures():
    """The pictures of lists and trees in dialogs: the New dialog's kinds
    (16 x 16, face colour transparent), the check boxes of the check lists
    (magenta transparent), the version settings' tree, the font lists'
    TrueType marks and the host's splash picture."""
    def c_plus_plus(c):
        document(c)
        c.letter(5, 7, 'C', 'B')
        plus(c, 8, 7, 'B')

    def text_file(c):
        document(c)
        lines(c)

    def cue_script(c):
        document(c)
        gear(c, 6, 7, 'b')

    def rtos_configuration(c):
        document(c)
        c.letter(5, 7, 'O', 'C')
        c.letter(9, 7, 'S', 'C')

    def debugger_settings(c):
        bug(c)
        gear(c, 10, 10, 'B')

    kinds = [('TextWizard', 'c_source', c_source), ('TextWizard', 'c_header', lettered('H', 'm')),
             ('TextWizard', 'asm_source', lettered('S', 'G')), ('TextWizard', 'macro_source', lettered('M', 'G')),
             ('TextWizard', 'asm_include', lettered('I', 'G')), ('TextWizard', 'linker_file', lettered('L', 'R')),
             ('TextWizard', 'text_file', text_file), ('TextWizard', 'cue_script', cue_script),
             ('TextWizard', 'cpp_source', c_plus_plus), ('OsmoCfgWizard', 'kind', rtos_configuration),
             ('BlankProjWizard', 'kind', project), ('PilotWizard', 'kind', debugger_settings),
             ('SpaceWizard', 'kind', workspace)]
    for folder, name, draw in kinds:
        strip(16, 16, [draw], FACE, os.path.join(HERE, folder, name + '.bmp'))

    strip(12, 12, [check_box(False), check_box(True)], MAGENTA, os.path.join(HERE, 'TreeDesk', 'checkboxes.bmp'))
    strip(16, 16, [check_box(False, 2, 2), check_box(True, 2, 2)], MAGENTA,
          os.path.join(HERE, 'VersionVault', 'checks.bmp'))

    def selected(draw):
        def g(c):
            draw(c)
            c.frame(0, 0, 15, 15, 'B')
        return g

    strip(16, 16, [workspace, selected(workspace), project, selected(project)], MAGENTA,
          os.path.join(HERE, 'VersionVault', 'paths.bmp'))

    # A font list's marks: a face that is not TrueType (a raster letter), a
    # TrueType face (two T's).
    def raster_face(c):
        c.art(3, 2, ["...kkk...", "..kk.kk..", ".kk...kk.", ".kk...kk.", ".kkkkkkk.", ".kk...kk.",
                     ".kk...kk.", ".kk...kk.", "kkk...kkk"], 'B')

    def truetype_face(c):
        c.art(1, 1, ["kkkkkkk", "k..k..k", "...k...", "...k...", "...k...", "...k...", "..kkk.."], 'g')
        c.art(6, 6, ["kkkkkkk", "k..k..k", "...k...", "...k...", "...k...", "...k...", "..kkk.."], 'k')

    strip(15, 15, [raster_face, truetype_face], MAGENTA, os.path.join(HERE, 'Zelt', 'fontmarks.bmp'))

    splash = Canvas(400, 300)
    for y in range(300):
        shade = 40 + y * 80 // 300
        for x in range(400):
            splash.px[y][x] = (0, shade // 2, shade + 40)
    splash.frame(0, 0, 399, 299, 'w')
    splash.frame(6, 6, 393, 293, 'c')
    for i, ch in enumerate("ZELT"):
        for dy, row in enumerate(LETTERS[ch]):
            for dx, mark in enumerate(row):
                if mark != '.':
                    x0, y0 = 80 + i * 64 + dx * 16, 70 + dy * 16
                    splash.fill(x0, y0, x0 + 15, y0 + 15, 'w')
    big_chip = Canvas(64, 64)
    scaled(chip, 16, 16, 64, 64)(big_chip)
    for y in range(64):
        for x in range(64):
            if big_chip.px[y][x] is not None:
                splash.px[180 + y][168 + x] = big_chip.px[y][x]
    write_bmp(splash, os.path.join(HERE, 'Zelt', 'splash.bmp'))


def osmoview_pictures():
    """OsmoView's RTOS commands, in the order it names them to the host:
    16 x 16 and 24 x 24, face colour transparent."""
    def listing(c, ch):
        window(c)
        for y in (7, 9, 11):
            c.line(3, y, 7, y, 'g')
        c.letter(9, 7, ch, 'B')

    def task_list(c):
        listing(c, 'T')

    def task_state(c):
        window(c)
        disc(c, 7, 9, 3, 'v', 'k')
        c.line(11, 6, 11, 11, 'k')
        c.line(12, 6, 12, 11, 'k')

    def event_flags(c):
        c.line(3, 1, 3, 14, 'k')
        c.box(4, 2, 12, 8, 'r', 'R')
        c.fill(5, 3, 7, 4, 'w')

    def blocks(widths):
        def g(c):
            y = 2
            for w in widths:
                c.box(2, y, 2 + w, y + 2, 'c', 'C')
                y += 4
        return g

    def memory_pool(c):
        c.box(2, 2, 13, 13, 'l')
        blocks([9, 9, 9])(c)

    def initialise(c):
        go_arrow(c)
        star(c, 10, 0)

    def exception(c):
        for i in range(7):
            c.line(7 - i, 2 + 2 * i, 8 + i, 2 + 2 * i, 'y')
            c.line(7 - i, 3 + 2 * i, 8 + i, 3 + 2 * i, 'y')
        c.line(0, 15, 15, 15, 'k')
        c.line(0, 15, 7, 1, 'k')
        c.line(15, 15, 8, 1, 'k')
        c.fill(7, 5, 8, 11, 'k')
        c.fill(7, 13, 8, 14, 'k')

    def system_state(c):
        chip(c)
        c.fill(6, 6, 9, 9, 'v')

    def tracker(c):
        chart(c)
        c.line(10, 3, 10, 12, 'r')

    def settings(c):
        c.box(1, 2, 14, 13, 'l')
        gear(c, 3, 4, 'k')
        c.line(9, 5, 12, 5, 'g')
        c.line(9, 9, 12, 9, 'g')

    commands = [task_list, task_state, event_flags, memory_pool, blocks([10, 10, 10]), blocks([4, 11, 7]),
                clock, lambda c: lightning(c), initialise, both(initialise, tool('4')), exception,
                both(exception, tool('4')), system_state, tracker, settings]
    where = os.path.join(HERE, 'OsmoView')
    strip(16, 16, commands, FACE, os.path.join(where, 'commands.bmp'))
    strip(24, 24, [scaled(g, 16, 16, 24, 24) for g in commands], FACE, os.path.join(where, 'commands_large.bmp'))


# ---- the evaluation dialog's icon and the PD dialogs' buttons ----

BUTTON_FACE = (240, 240, 240)


def words(c, x, y, text, colour='k'):
    for ch in text:
        if ch != ' ':
            c.art(x, y, [row.replace('k', colour) for row in LETTERS[ch]])
        x += 4


def evaluation_icon():
    """ExprView's evaluation dialog: a sheet with "x=" under a magnifier."""
    def small(c):
        document(c)
        c.art(4, 6, ["k.k", ".k.", "k.k"])
        c.line(8, 6, 10, 6, 'k')
        c.line(8, 8, 10, 8, 'k')
        c.frame(6, 9, 11, 13, 'B')
        c.fill(7, 10, 10, 12, 'c')
        c.line(11, 13, 14, 15, 'R')
        c.line(12, 13, 15, 15, 'R')
    icon = Canvas(32, 32)
    scaled(small, 16, 16, 32, 32)(icon)
    write_ico(icon, os.path.join(HERE, 'ExprView', 'evaluate.ico'))


def pd_buttons():
    """HistView's PD area and pattern dialogs: add or edit, and delete, each
    up and pressed (the pressed picture a pixel lower and to the right)."""
    def add(c):
        document(c)
        plus(c, 8, 8, 'G')

    def delete(c):
        cross(c, 4, 5, 'r')

    for name, glyph, text in (('pdadd', add, 'ADD/EDIT...'), ('pddelete', delete, 'DELETE')):
        for pressed in (False, True):
            c = Canvas(64, 16)
            c.fill(0, 0, 63, 15, BUTTON_FACE)
            d = 1 if pressed else 0
            cell = Canvas(16, 16)
            glyph(cell)
            for y in range(16):
                for x in range(16):
                    if cell.px[y][x] is not None:
                        c.put(x + d, y + d, cell.px[y][x])
            words(c, 18 + d, 6 + d, text)
            write_bmp(c, os.path.join(HERE, 'HistView', name + ('_pressed' if pressed else '') + '.bmp'))


if __name__ == '__main__':
    main()
    evaluation_icon()
    pd_buttons()

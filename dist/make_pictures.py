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
                   lambda c: gear(c, 7, 7), funnel], FACE, os.path.join(HERE, 'HistView', 'toolbar.bmp'))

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


if __name__ == '__main__':
    main()

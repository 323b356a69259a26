"""Reading tmux's `capture-pane -e` output back as cells with attributes.

capture-pane -e writes each row as text with SGR escape sequences; this turns
a row into a list of (character, attributes) pairs, where attributes is a
frozenset of the names "bold", "dim", "italic" and "reverse".
"""

import re

_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07]*\x07|.)")

_ON = {1: "bold", 2: "dim", 3: "italic", 7: "reverse"}
_OFF = {22: ("bold", "dim"), 23: ("italic",), 27: ("reverse",)}


def _apply(params, attrs):
    codes = [int(p) if p.isdigit() else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            attrs.clear()
        elif c in _ON:
            attrs.add(_ON[c])
        elif c in _OFF:
            attrs.difference_update(_OFF[c])
        elif c in (38, 48):  # extended colours: skip their arguments
            i += 2 if i + 1 < len(codes) and codes[i + 1] == 5 else 4
        i += 1


def row_cells(row):
    """The cells of one captured row (trailing blanks are not in the capture)."""
    cells = []
    attrs = set()
    pos = 0
    while pos < len(row):
        if row[pos] == "\x1b":
            m = _SGR.match(row, pos)
            if m:
                _apply(m.group(1), attrs)
                pos = m.end()
                continue
            m = _OTHER_ESCAPE.match(row, pos)
            pos = m.end() if m else pos + 1
            continue
        cells.append((row[pos], frozenset(attrs)))
        pos += 1
    return cells


def screen_cells(capture):
    """All rows of a `capture-pane -e` output."""
    return [row_cells(r) for r in capture.split("\n")]


def attrs_at(cells, x, y):
    """The attributes of the cell at column x, row y (empty past the row's end)."""
    row = cells[y] if y < len(cells) else []
    return row[x][1] if x < len(row) else frozenset()


def _counts(cells, x, y, attr):
    """Whether the cell can show `attr`: a blank shows bold, dim and italic no
    differently, and terminals may drop them there."""
    row = cells[y] if y < len(cells) else []
    return attr == "reverse" or (x < len(row) and row[x][0] != " ")


def span_has(cells, y, x1, x2, attr):
    """Whether every cell from column x1 to x2 (inclusive) of row y that can
    show `attr` has it."""
    return all(attr in attrs_at(cells, x, y) for x in range(x1, x2 + 1) if _counts(cells, x, y, attr))


def span_lacks(cells, y, x1, x2, attr):
    return all(attr not in attrs_at(cells, x, y)
               for x in range(x1, x2 + 1) if _counts(cells, x, y, attr))


# What a cell shows: its character, the attributes (SGR codes 1 to 9 that are
# on), the foreground and the background (their SGR parameters, "" for the
# default).
_INVISIBLE_ON_BLANK = {1, 2, 3, 5, 6, 8}  # bold, dim, italic, blink, hidden


def _sgr_state(params, state):
    codes = [int(p) if p.isdigit() else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(attrs=frozenset(), fg="", bg="")
        elif 1 <= c <= 9:
            state["attrs"] = state["attrs"] | {c}
        elif c == 22:
            state["attrs"] = state["attrs"] - {1, 2}
        elif 23 <= c <= 29:
            state["attrs"] = state["attrs"] - {c - 20}
        elif c in (38, 48):
            n = 3 if i + 1 < len(codes) and codes[i + 1] == 5 else 5
            state["fg" if c == 38 else "bg"] = ";".join(map(str, codes[i:i + n]))
            i += n - 1
        elif c in (39, 49):
            state["fg" if c == 39 else "bg"] = ""
        elif 30 <= c <= 37 or 90 <= c <= 97:
            state["fg"] = str(c)
        elif 40 <= c <= 47 or 100 <= c <= 107:
            state["bg"] = str(c)
        i += 1


def visible_screen(capture):
    """The rows of a `capture-pane -e` output as what each cell shows, so that
    two programs that show the same picture compare equal however they got
    there: attributes carry from row to row as tmux writes them, a blank's
    bold, dim or italic (which show nothing) are left out, and trailing
    default blanks are not in the capture."""
    state = {"attrs": frozenset(), "fg": "", "bg": ""}
    rows = []
    for row in capture.split("\n"):
        cells = []
        pos = 0
        while pos < len(row):
            if row[pos] == "\x1b":
                m = _SGR.match(row, pos)
                if m:
                    _sgr_state(m.group(1), state)
                    pos = m.end()
                    continue
                m = _OTHER_ESCAPE.match(row, pos)
                pos = m.end() if m else pos + 1
                continue
            ch = row[pos]
            attrs = state["attrs"] - _INVISIBLE_ON_BLANK if ch == " " else state["attrs"]
            fg = state["fg"] if ch != " " or 4 in attrs or 9 in attrs else ""
            cells.append((ch, attrs, fg, state["bg"]))
            pos += 1
        while cells and cells[-1] == (" ", frozenset(), "", ""):
            cells.pop()
        rows.append(cells)
    return rows

#!/usr/bin/python3
"""fonts.py — the two DejaVu fonts of the browser build, cut down to the characters the game can
show, and the check that they hold every one of them.

  fonts.py subset --fonts DIR --out DIR TEXTS...   DejaVuSans.ttf and DejaVuSans-Bold.ttf of DIR,
                                                   with only the characters of TEXTS, into --out
  fonts.py check --fonts DIR [--full DIR] TEXTS... every character of TEXTS in both fonts of DIR,
                                                   and with --full each of them drawn as there
  fonts.py chars TEXTS...                          the characters, one line

TEXTS are where the game's texts live:
  --assets DIR   every string (and key) of its JSON files: scenes, templates, config
  --sources DIR  every string literal of its C++ files (.cpp, .h): the game's German messages, and
                 the engine's own, which can reach the screen too
  --page DIR     every character of the page's files (src/app/web/page): what the page hands the
                 game to draw
and always what a player can type into the code entry: printable ASCII and the German letters.

A check that fails names each missing character, the font and where the game uses it; its exit
status is 1. The fonts keep their hinting and the old 'kern' table (SDL_ttf, without HarfBuzz,
kerns from it and reads nothing of OpenType's layout tables), so a kept character is drawn as the
whole font draws it; that is what --full compares.
"""
import argparse
import json
import os
import sys
import unicodedata

FONTS = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")
# what a player can type into the code entry: printable ASCII, and a German keyboard's letters
TYPED = "".join(chr(c) for c in range(0x20, 0x7F)) + "ÄÖÜäöüß"


def shown(ch):
    """Whether a character is drawn at all (line breaks, tabs and format marks are not)."""
    return unicodedata.category(ch) not in ("Cc", "Cf", "Zl", "Zp")


# --- where the texts are --------------------------------------------------------------------


def files_under(folder, endings):
    for base, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(endings):
                yield os.path.join(base, name)


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise SystemExit(f"fonts.py: cannot read {path}: {e}")


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def asset_texts(folder):
    """(where, text) of every string of every asset; a file that is not JSON counts whole."""
    for path in files_under(folder, ""):
        text = read_text(path)
        if path.endswith(".json"):
            try:
                data = json.loads(text)
            except ValueError as e:
                raise SystemExit(f"fonts.py: {path} is no JSON: {e}")
            for s in json_strings(data):
                yield path, s
        else:
            yield path, text


SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "a": "\a", "b": "\b", "f": "\f",
                  "v": "\v", "\\": "\\", "'": "'", '"': '"', "?": "?"}


def unescape(body):
    """A C++ string literal's body as text: escapes decoded, \\x bytes taken as UTF-8 where they
    form it (the rest are markers, not text, and are dropped)."""
    out = bytearray()
    i = 0
    while i < len(body):
        ch = body[i]
        if ch != "\\" or i + 1 == len(body):
            out += ch.encode("utf-8")
            i += 1
            continue
        nxt = body[i + 1]
        if nxt == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(body[i + 2:j] or "0", 16) & 0xFF)
            i = j
        elif nxt in "uU":
            n = 4 if nxt == "u" else 8
            out += chr(int(body[i + 2:i + 2 + n], 16)).encode("utf-8")
            i += 2 + n
        elif nxt in "01234567":
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        else:
            out += SIMPLE_ESCAPES.get(nxt, nxt).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="ignore")


def cpp_literals(text):
    """(line, text) of every string literal of a C++ file: comments and character literals are
    skipped, raw strings read as they stand, a digit separator (1'000) is no quote."""
    i, line, n = 0, 1, len(text)
    while i < n:
        ch = text[i]
        if ch == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif ch == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() and text[i - 1] not in "uUL8")):
            open_end = text.find("(", i + 2)
            delim = text[i + 2:open_end]
            close = text.find(")" + delim + '"', open_end)
            if open_end < 0 or close < 0:
                raise SystemExit(f"fonts.py: a raw string that does not end, line {line}")
            yield line, text[open_end + 1:close]
            line += text.count("\n", i, close)
            i = close + len(delim) + 2
        elif ch == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            yield line, unescape(text[i + 1:j])
            i = j + 1
        elif ch == "'":
            # a digit separator sits inside a number: the word before it starts with a digit
            k = i
            while k > 0 and (text[k - 1].isalnum() or text[k - 1] in "_.'"):
                k -= 1
            if k < i and text[k].isdigit():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        else:
            i += 1


def source_texts(folder):
    for path in files_under(folder, (".cpp", ".h")):
        for line, s in cpp_literals(read_text(path)):
            yield f"{path}:{line}", s


def page_texts(folder):
    for path in files_under(folder, ""):
        for number, line in enumerate(read_text(path).split("\n"), 1):
            yield f"{path}:{number}", line


def texts(args):
    """(where, text) of every text the game can show."""
    for folder, reader in ((args.assets, asset_texts), (args.sources, source_texts), (args.page, page_texts)):
        for d in folder or []:
            if not os.path.isdir(d):
                raise SystemExit(f"fonts.py: no folder {d}")
            yield from reader(d)
    yield "what a player types (printable ASCII, German letters)", TYPED


def characters(args):
    return sorted({ch for _, s in texts(args) for ch in s if shown(ch)})


# --- the fonts --------------------------------------------------------------------------------


def open_font(folder, name):
    from fontTools.ttLib import TTFont
    path = os.path.join(folder, name)
    try:
        return TTFont(path)
    except Exception as e:  # fontTools raises many kinds for a file that is no font
        raise SystemExit(f"fonts.py: cannot read the font {path}: {e}")


def subset(args):
    from fontTools import subset as ftsubset
    chars = characters(args)
    os.makedirs(args.out, exist_ok=True)
    options = ftsubset.Options()
    options.legacy_kern = True          # SDL_ttf kerns from 'kern'
    options.layout_features = []        # and never reads GSUB/GPOS
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]
    options.notdef_outline = True       # a character that is missing after all shows as a box
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]  # the copyright and the name stay
    for name in FONTS:
        font = open_font(args.fonts, name)
        sub = ftsubset.Subsetter(options)
        sub.populate(unicodes=[ord(c) for c in chars])
        sub.subset(font)
        out = os.path.join(args.out, name)
        font.save(out + ".new")
        os.replace(out + ".new", out)
        before = os.path.getsize(os.path.join(args.fonts, name))
        print(f"fonts.py: {name}: {len(chars)} characters, {before} -> {os.path.getsize(out)} bytes")
    return 0


def glyph_drawing(font, name):
    """What draws a glyph: a simple one's outline with its hinting (its compiled form names no
    other glyph), a composite's parts drawn so and placed, with its own hinting."""
    glyf = font["glyf"]
    g = glyf[name]
    if g.isComposite():
        program = g.program.getBytecode() if hasattr(g, "program") else b""
        return tuple((glyph_drawing(font, c.glyphName), c.x, c.y, str(getattr(c, "transform", None)), c.flags)
                     for c in g.components) + (program,)
    return g.compile(glyf, recalcBBoxes=False) if g.numberOfContours else b""


def glyph_of(font, ch):
    """How `font` draws `ch` (its drawing and advance), None where it lacks it."""
    name = font.getBestCmap().get(ord(ch))
    if name is None:
        return None
    return glyph_drawing(font, name), font["hmtx"][name]


def kerning(font, chars):
    """The kerning pairs among `chars`, by character."""
    if "kern" not in font:
        return {}
    cmap = font.getBestCmap()
    names = {cmap[ord(c)]: c for c in chars if ord(c) in cmap}
    pairs = {}
    for table in font["kern"].kernTables:
        for (a, b), v in table.kernTable.items():
            if a in names and b in names:
                pairs[(names[a], names[b])] = v
    return pairs


def check(args):
    where = {}
    for origin, s in texts(args):
        for ch in s:
            if shown(ch):
                where.setdefault(ch, []).append((origin, s))
    problems = []
    for name in FONTS:
        font = open_font(args.fonts, name)
        cmap = font.getBestCmap()
        for ch in sorted(where):
            if ord(ch) in cmap:
                continue
            uses = where[ch]
            origin, s = uses[0]
            sample = s if len(s) <= 60 else s[:57] + "..."
            more = f" and {len(uses) - 1} more" if len(uses) > 1 else ""
            problems.append(f"{args.fonts}/{name} has no {ch!r} (U+{ord(ch):04X}), used in {origin}: "
                            f"{json.dumps(sample, ensure_ascii=False)}{more}")
        if args.full:
            full = open_font(args.full, name)
            drawn_apart = [ch for ch in sorted(where)
                           if ord(ch) in cmap and glyph_of(font, ch) != glyph_of(full, ch)]
            if drawn_apart:
                problems.append(f"{args.fonts}/{name} draws {''.join(drawn_apart)!r} unlike {args.full}/{name} "
                                "(outline, hinting or advance)")
            kept = [ch for ch in where if ord(ch) in cmap]
            if kerning(font, kept) != kerning(full, kept):
                problems.append(f"{args.fonts}/{name} kerns the game's characters unlike {args.full}/{name}")
    for p in problems:
        print(f"fonts.py: {p}", file=sys.stderr)
    if problems:
        print(f"fonts.py: the fonts in {args.fonts} cannot draw every text of the game "
              f"({len(problems)} problem(s) above)", file=sys.stderr)
        return 1
    print(f"fonts.py: {args.fonts}: both fonts draw all {len(where)} characters of the game's texts"
          + (f" as {args.full} does" if args.full else ""))
    return 0


def main():
    p = argparse.ArgumentParser(prog="fonts.py", description="The web build's fonts, cut down to the game's characters.")
    p.add_argument("command", choices=("subset", "check", "chars"))
    p.add_argument("--assets", action="append", help="a folder of the game's assets (JSON)")
    p.add_argument("--sources", action="append", help="a folder of the game's C++ sources")
    p.add_argument("--page", action="append", help="the folder of the page's files")
    p.add_argument("--fonts", help="the folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf")
    p.add_argument("--full", help="check: the folder of the whole fonts, to compare the drawing with")
    p.add_argument("--out", help="subset: the folder for the cut-down fonts")
    args = p.parse_args()
    if args.command == "chars":
        print("".join(characters(args)))
        return 0
    if not args.fonts:
        p.error("--fonts is missing")
    if args.command == "subset":
        if not args.out:
            p.error("--out is missing")
        return subset(args)
    return check(args)


if __name__ == "__main__":
    sys.exit(main())

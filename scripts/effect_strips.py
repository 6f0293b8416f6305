#!/usr/bin/env python3
"""effect_strips.py OUT.png X Y W H FRAME.png... — puts the same part (X, Y, W, H pixels) of a few
pictures the runner took side by side, a thin dark gap between them: one strip per effect, its
moments from left to right. Only the standard library (zlib): the runner's PNGs are 8-bit RGBA."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                sys.exit(f"{path}: only 8-bit RGBA pictures (the runner's) are read here")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = prev[i]
            corner = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    out = sys.argv[1]
    x, y, w, h = (int(v) for v in sys.argv[2:6])
    frames = sys.argv[6:]
    gap = 6
    strip = [bytearray(b"\x10\x10\x18\xff" * (len(frames) * (w + gap) - gap)) for _ in range(h)]
    for n, name in enumerate(frames):
        width, height, rows = read_png(name)
        if x < 0 or y < 0 or x + w > width or y + h > height:
            sys.exit(f"{name}: {width}x{height} has no part {w}x{h} at ({x}, {y})")
        for r in range(h):
            at = n * (w + gap) * 4
            strip[r][at:at + w * 4] = rows[y + r][x * 4:(x + w) * 4]
    write_png(out, len(frames) * (w + gap) - gap, strip)
    print(f"strip {out}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Packs the game's icon pictures (PNG, up to 256 pixels) into one .ico file.

    make_icon.py OUT.ico ICON.png...
"""
import struct
import sys

out, pictures = sys.argv[1], sys.argv[2:]
images = []
for name in pictures:
    with open(name, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make_icon: {name} is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    images.append((width, height, data))
images.sort(key=lambda image: image[0])
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for width, height, data in images:
    # 256 is written as 0; 32 bits per pixel, one plane.
    entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open(out, "wb") as f:
    f.write(header + entries + b"".join(data for _, _, data in images))

#!/usr/bin/python3
"""Makes an icon, a bitmap or an animation from its SVG source; the target's extension says which. See README.md.

    draw.py SOURCE.svg TARGET.ico|.bmp|.avi
"""
import io
import math
import re
import struct
import subprocess
import sys
from itertools import groupby
from pathlib import Path

from PIL import Image

ICON_SIZES = (16, 20, 24, 32, 40, 48, 64)
BACKDROP = (240, 240, 240)  # The face of a dialog. An animation control shows its first pixel's colour as transparent.
SHARED = "".join(re.search(r"<svg[^>]*>(.*)</svg>", path.read_text(), re.DOTALL)[1]
                 for path in sorted(Path(__file__).parent.glob("*.svg")))


def render(svg, size=None):
    svg = re.sub(r"<svg[^>]*>", lambda root: root[0] + SHARED, svg, count=1)
    options = ["--width", str(size), "--height", str(size)] if size else []
    return Image.open(io.BytesIO(subprocess.check_output(["rsvg-convert", *options], input=svg.encode()))).convert("RGBA")


def bitmap_header(width, height, bits, compression=0, size=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, size, 0, 0, colours, 0)


def bottom_up_pixels(image):
    return image.tobytes("raw", "BGRA", 0, -1)


def icon(svg):
    entries, images = b"", b""
    for size in ICON_SIZES:
        image = render(svg, size)
        clear = image.getchannel("A").point(lambda alpha: 255 * (alpha == 0)).convert("1")
        mask = clear.tobytes("raw", "1", (size + 31) // 32 * 4, -1)
        data = bitmap_header(size, 2 * size, 32) + bottom_up_pixels(image) + mask
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), 6 + 16 * len(ICON_SIZES) + len(images))
        images += data
    return struct.pack("<HHH", 0, 1, len(ICON_SIZES)) + entries + images


def bitmap(svg):
    image = render(svg)
    data = bitmap_header(*image.size, 32) + bottom_up_pixels(image)
    return struct.pack("<2sIII", b"BM", 14 + len(data), 0, 14 + 40) + data


def chunk(name, data):
    return name + struct.pack("<I", len(data)) + data + b"\0" * (len(data) % 2)


def run_length_encoded(frame):
    encoded = bytearray()
    pixels = frame.tobytes()
    for row in reversed(range(frame.height)):
        for colour, run in groupby(pixels[row * frame.width:(row + 1) * frame.width]):
            full_runs, rest = divmod(len(list(run)), 255)
            encoded += bytes([255, colour] * full_runs + [rest, colour] * (rest > 0))
        encoded += b"\0\0"
    return bytes(encoded) + b"\0\1"


def frames_of(svg, count):
    """All frames, on one palette."""
    def frame(number):
        names = vars(math) | {"frame": number, "frames": count}
        image = render(re.sub(r"{{(.*?)}}", lambda field: str(eval(field[1], names)), svg))
        return Image.alpha_composite(Image.new("RGBA", image.size, BACKDROP), image).convert("RGB")

    frames = [frame(number) for number in range(count)]
    width, height = frames[0].size
    strip = Image.new("RGB", (width, height * count))
    for number, image in enumerate(frames):
        strip.paste(image, (0, height * number))
    strip = strip.quantize(256, dither=Image.Dither.NONE)
    return [strip.crop((0, height * number, width, height * (number + 1))) for number in range(count)]


def animation(svg):
    count, rate = (int(re.search(f'data-{name}="(\\d+)"', svg)[1]) for name in ("frames", "rate"))
    frames = frames_of(svg, count)
    width, height = frames[0].size
    rgb = bytes(frames[0].getpalette()).ljust(3 * 256, b"\0")
    palette = b"".join(rgb[at:at + 3][::-1] + b"\0" for at in range(0, len(rgb), 3))
    encoded = [run_length_encoded(frame) for frame in frames]
    largest = max(map(len, encoded))

    has_index = key_frame = 0x10
    main_header = struct.pack("<10I16x", 1_000_000 // rate, 0, 0, has_index, count, 0, 1, largest, width, height)
    stream_header = b"vidsmrle" + struct.pack("<10I4h", 0, 0, 0, 1, rate, 0, count, largest, 0, 0, 0, 0, width, height)
    stream_format = bitmap_header(width, height, 8, compression=1, size=width * height, colours=256) + palette
    stream = chunk(b"LIST", b"strl" + chunk(b"strh", stream_header) + chunk(b"strf", stream_format))

    movie, index = b"movi", b""
    for data in encoded:
        index += b"00dc" + struct.pack("<III", key_frame, len(movie), len(data))
        movie += chunk(b"00dc", data)
    return chunk(b"RIFF", b"AVI " + chunk(b"LIST", b"hdrl" + chunk(b"avih", main_header) + stream) +
                 chunk(b"LIST", movie) + chunk(b"idx1", index))


if __name__ == "__main__":
    source, target = map(Path, sys.argv[1:])
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes({".ico": icon, ".bmp": bitmap, ".avi": animation}[target.suffix](source.read_text()))

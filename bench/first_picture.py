#!/usr/bin/env python3
"""The first picture as a player sees it: the game started from exec under Xvfb at 1024 x 768,
pinned to one core, in a fresh user folder (HOME, XDG_DATA_HOME and XDG_CONFIG_HOME in a temporary
folder), the screen grabbed with xwd as often as it can be from the exec on. Prints, for each start,
when the window first held something other than black, and the median of the starts; with
--keep, the first picture of each start is kept as a PNG to look at.

    bench/first_picture.py [--build build/release] [--runs 3] [--core 0] [--display 19]
                           [--keep FOLDER] [--interval 0.05]

The build needs the targets gloam and game_data. Each start ends with SIGTERM (the game's quit
without a question) once the first picture was seen, or after 15 s.
"""
import argparse
import os
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib


def first_picture_xwd_layout(data):
    """The layout of an xwd dump of a TrueColor window of 24 or 32 bits a pixel."""
    fields = struct.unpack(">25I", data[:100])
    header_size, depth, width, height = fields[0], fields[3], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32) or depth not in (24, 32):
        raise ValueError(f"xwd: {bits_per_pixel} bits a pixel, depth {depth}: only 24 and 32 are read")
    return header_size + ncolors * 12, width, height, bytes_per_line, bits_per_pixel // 8, byte_order


def first_picture_xwd_pixels(data):
    """(width, height, rgb bytes) of an xwd dump."""
    start, width, height, stride, size, byte_order = first_picture_xwd_layout(data)
    # LSBFirst keeps blue first; MSBFirst keeps red first (after the pad byte of 32-bit pixels).
    if byte_order == 0:
        red, green, blue = 2, 1, 0
    else:
        red, green, blue = (1, 2, 3) if size == 4 else (0, 1, 2)
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = data[start + y * stride:start + y * stride + width * size]
        line = rgb[y * width * 3:(y + 1) * width * 3]
        line[0::3] = row[red::size]
        line[1::3] = row[green::size]
        line[2::3] = row[blue::size]
        rgb[y * width * 3:(y + 1) * width * 3] = line
    return width, height, bytes(rgb)


def first_picture_is_black(data):
    """True when every pixel of the dump is black."""
    _width, _height, rgb = first_picture_xwd_pixels(data)
    return not any(rgb)


def first_picture_write_png(path, width, height, rgb):
    raw = b"".join(b"\x00" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">2I5B", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def first_picture_grab(display):
    result = subprocess.run(["xwd", "-silent", "-root", "-display", display], capture_output=True)
    return result.stdout if result.returncode == 0 and len(result.stdout) > 100 else None


def first_picture_one_start(args, display, keep, index):
    build = os.path.abspath(args.build)
    data = os.path.join(build, "data")
    program = os.path.join(build, "bin", "gloam")
    # The application's configuration is read beside the program, as run.sh lays it.
    link = os.path.join(build, "bin", "config")
    if not os.path.lexists(link):
        os.symlink("../data/config", link)
    with tempfile.TemporaryDirectory(prefix="gloam-first-picture-") as home:
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=home, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        start = time.monotonic()
        game = subprocess.Popen(["taskset", "-c", str(args.core), program], cwd=data, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seen = None
        picture = None
        while time.monotonic() - start < 15.0 and game.poll() is None:
            grabbed_at = time.monotonic() - start
            shot = first_picture_grab(display)
            if shot is not None and not first_picture_is_black(shot):
                # The grab began at this time. The picture came after the last black grab and was
                # there when this one read the screen: the figure is within one grab's period.
                seen = grabbed_at
                picture = shot
                break
            time.sleep(args.interval)
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
        if picture is not None and keep:
            first_picture_write_png(os.path.join(keep, f"first-picture-{index}.png"),
                                    *first_picture_xwd_pixels(picture))
        return seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--display", default="19")
    parser.add_argument("--keep", default="")
    parser.add_argument("--interval", type=float, default=0.05)
    args = parser.parse_args()
    display = ":" + args.display
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while first_picture_grab(display) is None:
            if time.monotonic() > deadline or xvfb.poll() is not None:
                sys.exit("Xvfb did not start on " + display)
            time.sleep(0.1)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
        with open("/proc/loadavg") as f:
            print("load average", " ".join(f.read().split()[:3]), "core", args.core)
        figures = []
        for index in range(args.runs):
            seen = first_picture_one_start(args, display, args.keep, index)
            print(f"start {index + 1}: first picture {seen:.2f} s after exec" if seen is not None else
                  f"start {index + 1}: no picture in 15 s")
            figures.append(seen if seen is not None else float("inf"))
        print(f"median of {args.runs} first starts: {statistics.median(figures):.2f} s")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()

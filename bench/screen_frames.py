#!/usr/bin/env python3
"""Writes N bytes of full-screen 80 x 24 frames, as a board's full-screen programs redraw.

    bench/screen_frames.py --bytes N [--seed S] > frames.bin

Every frame does what top, htop, vim and menus do to the screen: a title row in inverse, a
status row in colour, a log pane scrolled inside a scroll region (DECSTBM) with coloured lines,
text at addressed cells (CUP) in the 16 and 256 colours, bold and underline, erased to the
end of the line or the screen, characters erased, lines inserted and deleted, the cursor hidden
while drawing; every tenth frame starts with a cleared screen. The same seed gives the same
bytes. ASCII apart from the escape sequences; the output stops at exactly N bytes, which may
cut the last frame (the next data set starts with a clear screen of its own).
"""

import argparse
import random
import sys

ROWS, COLS = 24, 80
WORDS = ["board", "console", "kernel", "u-boot", "eth0", "mmc0", "usb", "boot", "load", "ok", "irq", "dma",
         "clock", "reset", "timer", "spi", "i2c", "gpio", "rootfs", "init"]


def csi(text):
    return "\x1b[" + text


def line_of_words(rng, width):
    out = ""
    while len(out) < width:
        out += rng.choice(WORDS) + " "
    return out[:width]


def frame(rng, number):
    out = []
    if number % 10 == 0:
        out.append(csi("H") + csi("2J"))
    out.append(csi("?25l"))
    # Title and status rows.
    out.append(csi("1;1H") + csi("7m") + f" frame {number:8d} ".ljust(COLS)[:COLS] + csi("m"))
    out.append(csi(f"{ROWS};1H") + csi("44;37;1m") + line_of_words(rng, COLS - 1) + csi("m") + csi("K"))
    # A log pane between rows 3 and 14, scrolled by the lines written at its bottom.
    out.append(csi("3;14r") + csi("14;1H"))
    for _ in range(rng.randint(2, 5)):
        colour = rng.choice(["31", "32", "33", "36", "38;5;" + str(rng.randint(16, 231))])
        out.append("\r\n" + csi(colour + "m") + line_of_words(rng, rng.randint(20, COLS)) + csi("m"))
    if rng.random() < 0.3:
        out.append(csi("5;1H") + csi(f"{rng.randint(1, 3)}L"))
    if rng.random() < 0.3:
        out.append(csi("8;1H") + csi(f"{rng.randint(1, 3)}M"))
    out.append(csi("r"))
    # A table below it: addressed cells, attributes, erases.
    for _ in range(rng.randint(15, 30)):
        row, col = rng.randint(15, ROWS - 1), rng.randint(1, COLS - 12)
        attributes = rng.choice(["1", "4", "7", "1;32", "33;44", "38;5;208", "48;5;17;37", "0"])
        out.append(csi(f"{row};{col}H") + csi(attributes + "m") + rng.choice(WORDS) + csi("m"))
        erase = rng.random()
        if erase < 0.2:
            out.append(csi("K"))
        elif erase < 0.3:
            out.append(csi(f"{rng.randint(1, 8)}X"))
    if rng.random() < 0.1:
        out.append(csi(f"{rng.randint(15, ROWS - 1)};1H") + csi("J"))
    out.append(csi(f"{ROWS - 1};1H") + csi("?25h"))
    return "".join(out).encode("ascii")


def main():
    parser = argparse.ArgumentParser(description="Writes N bytes of full-screen 80 x 24 frames to standard output.")
    parser.add_argument("--bytes", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.bytes <= 0:
        parser.error("--bytes must be positive")
    rng = random.Random(args.seed)
    out = sys.stdout.buffer
    left, number = args.bytes, 0
    while left > 0:
        data = frame(rng, number)[:left]
        out.write(data)
        left -= len(data)
        number += 1
    out.flush()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Typing latency through the real windows: from a key press to its glyph on the screen, Kelvane
against featherpad, kwrite, mousepad and geany, on an Xvfb display of its own, the programs
alternating within each round.

    bench/editor/typing.py BUILD_DIR [--rounds N] [--keys K] [--programs kelvane,...]

Each program opens a document (a tiny one of forty 80-digit CR LF lines, and 80 MB of them), the
caret is put in the middle of a line by a click, and keyglyph (built here from keyglyph.c) sends
K keys (default 5) through XTEST, reading the X server's image of the band around the caret
until the glyph shows (the rest of the line moved by one cell). Prints the median of each
program's keys over the rounds (default 3) and Kelvane's ratio to the quickest peer. Installs the
peers, xdotool and the XTEST headers when they are missing (as root). Not a test: it reports.
"""

import os
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_peers as wp  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def lines(path, count):
    line = ("1234567890" * 8 + "\r\n").encode()
    with open(path, "wb") as f:
        block = line * 10000
        for _ in range(count // 10000):
            f.write(block)
        f.write(line * (count % 10000))


def keys_in(program, build, path, probe, count):
    with wp.Program(program, build, path) as p:
        # The window's place on the screen; the click lands in the text, a few lines down, in
        # the middle of a line of digits.
        geometry = dict(line.split("=") for line in
                        wp.xdotool("getwindowgeometry", "--shell", p.window).split())
        x, y = int(geometry["X"]), int(geometry["Y"])
        click_x, click_y = x + 300, y + 260
        wp.xdotool("mousemove", str(click_x), str(click_y), "click", "1")
        wp.wait_idle(p.pid, quiet=0.5)
        out = subprocess.run([probe, str(x + 20), str(click_y - 40), "900", "80", "x",
                              str(count)], capture_output=True, text=True).stdout
    return [float(line.split()[2]) for line in out.splitlines()
            if line.startswith("key ") and line.endswith(" ms")]


def main():
    parser = wp.common_arguments(__doc__.split("\n\n")[0])
    parser.add_argument("--keys", type=int, default=5)
    args = parser.parse_args()
    if not os.path.exists("/usr/include/X11/extensions/XTest.h"):
        wp.PACKAGES["XTest.h"] = "libxtst-dev"
        wp.ensure_tools(["XTest.h"])
    wp.prepare(args, [])
    programs = args.programs

    work = tempfile.mkdtemp(prefix="kelvane-typing.")
    probe = os.path.join(work, "keyglyph")
    subprocess.run(["cc", "-O2", "-o", probe, os.path.join(HERE, "keyglyph.c"), "-lX11",
                    "-lXtst"], check=True)
    documents = {"tiny": os.path.join(work, "tiny.txt"), "80 MB": os.path.join(work, "big.txt")}
    lines(documents["tiny"], 40)
    lines(documents["80 MB"], 80000000 // 82)
    times = {(d, p): [] for d in documents for p in programs}
    for _ in range(args.rounds):
        for name, path in documents.items():
            for program in programs:
                times[(name, program)] += keys_in(program, args.build, path, probe, args.keys)

    print("Key press to glyph, median of %d keys x %d rounds, processor: %s"
          % (args.keys, args.rounds, wp.processor()))
    for name in documents:
        med = {p: statistics.median(times[(name, p)]) if times[(name, p)] else float("nan")
               for p in programs}
        print("  %s: %s" % (name, ", ".join("%s %.2f ms" % (p, med[p]) for p in programs)))
        peers = [med[p] for p in programs if not p.startswith("kelvane")]
        if "kelvane" in med and peers:
            print("    kelvane / quickest peer: %.2fx (target < 1.0)" % (med["kelvane"] / min(peers)))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()

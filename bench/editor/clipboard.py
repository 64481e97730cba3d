#!/usr/bin/env python3
"""Copy of a large selection and Paste of a large clipboard through the real windows: Kelvane
against featherpad, kwrite, mousepad and geany, on an Xvfb display of its own, the programs
alternating within each round.

    bench/editor/clipboard.py BUILD_DIR [--rounds N] [--copy-mb MB] [--paste-mb MB]
                              [--programs kelvane,featherpad,...]

Copy: the program opens a text of prose in CR LF lines (--copy-mb, default 80), Select All
(Ctrl+A), then Ctrl+C; timed from the key until `xclip -o -selection clipboard` has all of it
(at least the text's size less its CRs). Its memory: the peak resident set during the copy
(VmHWM, started anew just before the key) over the resident set before it, in units of the
selection's size.

Paste: xclip offers a text of --paste-mb (default 20) MB; the program, on an empty document,
gets Ctrl+V; timed from the key until the program is idle again (the end of its last poll with
half a poll or more on the processor, 300 ms of quiet after it). Its memory: the peak over the
resident set before, in units of the pasted size. --paste-mb 0 measures Copy alone.

Prints each program's median of the rounds (default 3) and Kelvane's ratio to each peer. Installs
the peers, xclip and xdotool when they are missing (as root). Not a test: it reports.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_peers as wp  # noqa: E402


def prose(path, size):
    subprocess.run(["bash", "-c", 'source "$1"; prose_text "$2" "$3"', "prose",
                    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli",
                                 "prose.sh"), path, str(size)], check=True)


def clipboard_size(out):
    with open(out, "wb") as f:
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                              stdout=f, stderr=subprocess.DEVNULL)
    return os.path.getsize(out) if done.returncode == 0 else -1


def copy_case(program, build, path, least, out):
    with wp.Program(program, build, path) as p:
        wp.xdotool("key", "ctrl+a")
        wp.wait_idle(p.pid, quiet=0.5)
        before = wp.memory_kb(p.pid, "VmRSS")
        wp.reset_peak(p.pid)
        start = time.monotonic()
        wp.xdotool("key", "ctrl+c")
        while clipboard_size(out) < least:
            if time.monotonic() - start > 120:
                raise RuntimeError("%s: the clipboard never held the text" % program)
            time.sleep(0.002)
        seconds = time.monotonic() - start
        peak = wp.memory_kb(p.pid, "VmHWM")
    return seconds, (peak - before) * 1024


def paste_case(program, build, pasted):
    offer = subprocess.Popen(["xclip", "-i", "-quiet", "-selection", "clipboard", "-t",
                              "UTF8_STRING", pasted], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.2)
        with wp.Program(program, build, None) as p:
            before = wp.memory_kb(p.pid, "VmRSS")
            wp.reset_peak(p.pid)
            start = time.monotonic()
            wp.xdotool("key", "ctrl+v")
            end = wp.wait_idle(p.pid, quiet=0.3, start=start, busy_first=True)
            peak = wp.memory_kb(p.pid, "VmHWM")
        return end - start, (peak - before) * 1024
    finally:
        offer.kill()
        offer.wait()


def main():
    parser = wp.common_arguments(__doc__.split("\n\n")[0])
    parser.add_argument("--copy-mb", type=int, default=80)
    parser.add_argument("--paste-mb", type=int, default=20, help="0: Copy alone")
    args = parser.parse_args()
    wp.prepare(args, ["xclip"])
    programs = args.programs

    work = tempfile.mkdtemp(prefix="kelvane-clipboard.")
    copied = os.path.join(work, "copy.txt")
    pasted = os.path.join(work, "paste.txt")
    prose(copied, args.copy_mb * 1000000)
    prose(pasted, args.paste_mb * 1000000)
    with open(copied, "rb") as f:
        least = os.path.getsize(copied) - f.read().count(b"\r")
    out = os.path.join(work, "out")
    results = {p: {"copy": [], "copy_mem": [], "paste": [], "paste_mem": []} for p in programs}
    for _ in range(args.rounds):
        for program in programs:
            seconds, grown = copy_case(program, args.build, copied, least, out)
            results[program]["copy"].append(seconds)
            results[program]["copy_mem"].append(grown / os.path.getsize(copied))
            if args.paste_mb:
                seconds, grown = paste_case(program, args.build, pasted)
            else:
                seconds, grown = float("nan"), 0
            results[program]["paste"].append(seconds)
            results[program]["paste_mem"].append(grown / max(1, os.path.getsize(pasted)))

    med = {p: {k: statistics.median(v) for k, v in r.items()} for p, r in results.items()}
    print("Copy of %d MB and Paste of %d MB through the window, median of %d rounds, processor: %s"
          % (args.copy_mb, args.paste_mb, args.rounds, wp.processor()))
    if not args.paste_mb:
        for p in programs:
            print("  %-11s copy %8.3fs, peak over the doc %.2f x selection"
                  % (p, med[p]["copy"], med[p]["copy_mem"]))
        quickest = min((med[p]["copy"] for p in programs if not p.startswith("kelvane")), default=None)
        if quickest and "kelvane" in med:
            print("  copy: quickest peer / kelvane %.2fx (target >= 1.25)"
                  % (quickest / med["kelvane"]["copy"]))
        subprocess.run(["rm", "-rf", work])
        return
    print("  %-11s %9s %22s %9s %22s" % ("program", "copy", "peak over the doc", "paste",
                                         "peak over the doc"))
    for p in programs:
        m = med[p]
        print("  %-11s %8.3fs %14.2f x selection %8.3fs %15.2f x pasted"
              % (p, m["copy"], m["copy_mem"], m["paste"], m["paste_mem"]))
    if "kelvane" in med:
        k = med["kelvane"]
        ratio = lambda a, b: "%.2fx" % (a / b) if b > 0 else "n/a"  # noqa: E731
        for p in programs:
            if not p.startswith("kelvane"):
                print("  kelvane / %-11s copy %s, paste %s" % (
                    p + ":", ratio(k["copy"], med[p]["copy"]), ratio(k["paste"], med[p]["paste"])))
        quickest_paste = min((med[p]["paste"] for p in programs if not p.startswith("kelvane")), default=None)
        if quickest_paste:
            print("  paste: quickest peer / kelvane %.2fx (target > 1.0)" % (quickest_paste /
                                                                             k["paste"]))
        quickest = min((med[p]["copy"] for p in programs if not p.startswith("kelvane")), default=None)
        if quickest:
            print("  copy: quickest peer / kelvane %.2fx (target >= 1.25), peak %.2f x the "
                  "selection (target <= 1.0)" % (quickest / k["copy"], k["copy_mem"]))
        print("  paste: peak %.2f x the pasted size (target <= 3.0)" % k["paste_mem"])
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()

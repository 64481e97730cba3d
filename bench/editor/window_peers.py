"""What the window benchmarks share: an X display of their own with a session bus, the peers'
command lines, and reading a program's processor time and memory from /proc.

Used by clipboard.py and typing.py (bench/editor); not a test.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

PEERS = ["featherpad", "kwrite", "mousepad", "geany"]
PACKAGES = {"featherpad": "featherpad", "kwrite": "kwrite", "mousepad": "mousepad",
            "geany": "geany", "xclip": "xclip", "xdotool": "xdotool", "Xvfb": "xvfb",
            "dbus-run-session": "dbus-daemon"}


def processor():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def ensure_tools(names):
    """Installs the Debian packages of missing tools and peers (as root), as the comparison
    scripts may; the test suite needs none of them."""
    missing = sorted({PACKAGES[n] for n in names if shutil.which(n) is None})
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("missing: %s (install them, or run as root)" % " ".join(missing))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing,
                   check=True, env=env, stdout=subprocess.DEVNULL)


def in_own_session(display):
    """Re-runs this script on its own Xvfb display (1280 x 1024 x 24: at the default depth the
    dialogs paint black) and session bus, with a HOME of its own, unless it already is."""
    if os.environ.get("KELVANE_BENCH_IN_SESSION"):
        return
    home = tempfile.mkdtemp(prefix="kelvane-window-bench.")
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        env = dict(os.environ, DISPLAY=display, HOME=home, KELVANE_BENCH_IN_SESSION="1",
                   XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                   XDG_CACHE_HOME=home + "/.cache", XDG_RUNTIME_DIR=home + "/run")
        os.makedirs(home + "/run", mode=0o700)
        # Select All is Ctrl+A in the standard layout, as in the peers.
        os.makedirs(home + "/.config/Kelvane")
        with open(home + "/.config/Kelvane/Kelvane.conf", "w") as f:
            f.write("[Keys]\nlayout=standard\n")
        code = subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(code)


def command(program, build, path):
    """The command line that opens `path` (None: an empty document) in `program`."""
    args = [path] if path else []
    if program == "kelvane":
        return [os.path.join(build, "app", "kelvane")] + args
    if program == "kelvane-before":  # another build, for a table before and after a change
        return [os.path.join(os.environ["KELVANE_BEFORE_BUILD"], "app", "kelvane")] + args
    if program == "geany":
        conf = os.path.join(os.environ["HOME"], "geany")
        return ["geany", "--new-instance", "--no-session", "--config", conf] + args
    return [program] + args


def cpu_seconds(pid):
    """Processor time of every thread of `pid`, in seconds, to the nanosecond."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return total / 1e9


def memory_kb(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def reset_peak(pid):
    """Starts the peak resident set (VmHWM) anew from the present one."""
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5")


def wait_idle(pid, quiet=0.3, limit=120.0, start=None, busy_first=False):
    """Waits until `pid` has not been busy (half a poll's time or more on the processor) for
    `quiet` seconds, after it was busy once when `busy_first`; returns the time its last busy
    poll ended."""
    poll = 0.002
    start = start if start is not None else time.monotonic()
    last_busy = None if busy_first else start
    before = cpu_seconds(pid)
    t = time.monotonic()
    while True:
        time.sleep(poll)
        now = time.monotonic()
        cpu = cpu_seconds(pid)
        if cpu - before >= 0.5 * (now - t):
            last_busy = now
        before, t = cpu, now
        if now - start > limit:
            return last_busy if last_busy is not None else now
        if last_busy is not None and now - last_busy >= quiet:
            return last_busy


def common_arguments(description):
    """The arguments every window benchmark takes."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--programs", default=",".join(["kelvane"] + PEERS),
                        help="kelvane-before: the build in $KELVANE_BEFORE_BUILD")
    parser.add_argument("--display", default=":16")
    return parser


def prepare(args, tools):
    """Installs what is missing, then goes on on a display and bus of its own."""
    args.programs = args.programs.split(",")
    ensure_tools([p for p in args.programs if not p.startswith("kelvane")] + tools +
                 ["xdotool", "Xvfb", "dbus-run-session"])
    args.build = os.path.abspath(args.build)
    in_own_session(args.display)


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), check=True, capture_output=True,
                          text=True).stdout.strip()


class Program:
    """One program started on a file, its window shown and idle, ended on leaving."""

    def __init__(self, program, build, path):
        self.process = subprocess.Popen(command(program, build, path), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.pid = self.process.pid
        deadline = time.monotonic() + 120
        self.window = ""
        while not self.window and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                                   capture_output=True, text=True).stdout.split()
            self.window = found[-1] if found else ""
            time.sleep(0.05)
        if not self.window:
            raise RuntimeError("%s showed no window" % program)
        wait_idle(self.pid, quiet=1.0)
        xdotool("windowfocus", "--sync", self.window)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()

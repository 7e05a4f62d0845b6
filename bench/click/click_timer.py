#!/usr/bin/env python3
"""Clicks key buttons of two windows in turn and times each click to its frame on the line.

Each program gets a pseudo-terminal of its own as its line (--port PATH), set raw, so that every
byte it writes reaches the master unchanged. A click is a button press and release sent through
the XTEST extension from this process: what xdotool's click sends, without the process start and
the wait of its own (about 110 ms here) that xdotool adds to every click. The pointer is moved
onto the key first and left there a pause, so hover repaints are done before the clock starts. The time runs from just before the press to the read that completes the
key's 8 bytes at the master. The programs go in turn, round after round, the first of a round
alternating, so that a busy machine slows both alike.

Usage: click_timer.py --orvix PATH --plain PATH [--clicks N] [--rounds R] [--pause S]
                      [--times FILE] [--log FILE]
  Runs on $DISPLAY, which must have a window manager. --clicks is per program, spread over the
  rounds; --times writes every click as "program round key milliseconds"; --log gets the
  programs' output.
"""

import argparse
import ctypes
import ctypes.util
import os
import pty
import random
import select
import signal
import subprocess
import sys
import termios
import time
import tty

FRAME_WAIT_S = 2.0
WINDOW_WAIT_S = 30.0


def key_frame(n):
    return bytes([0x3E, n, 0x01, 0, 0, 0, 0, 0x0D])


def orvix_key_centre(n):
    # The program's fixed layout: the key pad box at x 137, key (row, column) at
    # (80 column - 72, 45 row - 29) in it, 75 x 40.
    row, column = (n - 1) // 10 + 1, (n - 1) % 10 + 1
    return 137 + 80 * column - 72 + 37, 45 * row - 29 + 20


class Display:
    """The X calls this needs: where a window lies, pointer moves and button clicks."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [
            ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [
            ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("click_timer: cannot open display %s" % os.environ.get("DISPLAY"))
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def origin(self, window):
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x11.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x),
                                       ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XSync(self.dpy, 0)

    def click(self):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


class Program:
    def __init__(self, label, path, centres_on_stdout, log):
        self.label = label
        self.master, self.slave = pty.openpty()
        # Raw both ways: a key byte 0x0A must not grow a carriage return on its way.
        tty.setraw(self.slave, termios.TCSANOW)
        os.set_blocking(self.master, False)
        port = os.ttyname(self.slave)
        self.process = subprocess.Popen(
            [path, "--port", port], stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE if centres_on_stdout else log, stderr=log, text=True)
        self.window = self.find_window()
        if centres_on_stdout:
            self.centres = {}
            while len(self.centres) < 100:
                line = self.process.stdout.readline()
                if not line:
                    sys.exit("click_timer: %s told no key centres" % label)
                word, n, x, y = line.split()
                self.centres[int(n)] = (int(x), int(y))
        else:
            self.centres = {n: orvix_key_centre(n) for n in range(1, 101)}

    def find_window(self):
        deadline = time.monotonic() + WINDOW_WAIT_S
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                sys.exit("click_timer: %s ended at start (%d)" % (self.label,
                                                                   self.process.returncode))
            for window in xdotool("search", "--onlyvisible", "--pid",
                                  str(self.process.pid)).split():
                if "Geometry: 953x" in xdotool("getwindowgeometry", window):
                    return int(window)
            time.sleep(0.1)
        sys.exit("click_timer: no window of %s" % self.label)

    def drain(self):
        got = b""
        while select.select([self.master], [], [], 0)[0]:
            try:
                chunk = os.read(self.master, 4096)
            except BlockingIOError:
                break
            if not chunk:
                break
            got += chunk
        return got

    def wait_frame(self, frame):
        got = b""
        deadline = time.monotonic() + FRAME_WAIT_S
        while len(got) < len(frame):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                sys.exit("click_timer: %s sent %s, not %s, within %.0f s" %
                         (self.label, got.hex(), frame.hex(), FRAME_WAIT_S))
            got += os.read(self.master, 4096)
        stop = time.monotonic()
        if got != frame:
            sys.exit("click_timer: %s sent %s for %s" % (self.label, got.hex(), frame.hex()))
        return stop

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)


def percentile(sorted_values, p):
    # Nearest rank: the smallest value with at least p percent of the values at or below it.
    rank = max(1, -(-len(sorted_values) * p // 100))
    return sorted_values[int(rank) - 1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--orvix", required=True)
    parser.add_argument("--plain", required=True)
    parser.add_argument("--clicks", type=int, default=300)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--pause", type=float, default=0.15)
    parser.add_argument("--times")
    parser.add_argument("--log", default=os.devnull)
    options = parser.parse_args()

    display = Display()
    log = open(options.log, "w")
    programs = [Program("plain", options.plain, True, log),
                Program("Orvix", options.orvix, False, log)]
    try:
        # One above the other, so that neither covers the other's keys.
        for program, y in zip(programs, (0, 560)):
            xdotool("windowmove", "--sync", str(program.window), "0", str(y))
        time.sleep(1.0)
        for program in programs:
            program.drain()  # the program's start, such as Orvix's channel frame
        rng = random.Random(25)
        per_round = -(-options.clicks // options.rounds)
        times = {p.label: [] for p in programs}
        rows = []

        def run(program, keys, round_number):
            xdotool("windowactivate", "--sync", str(program.window))
            time.sleep(0.3)
            ox, oy = display.origin(program.window)
            for n in keys:
                x, y = program.centres[n]
                display.move(ox + x, oy + y)
                # A pause of its own each time, so that no timer of the program keeps step.
                time.sleep(options.pause * rng.uniform(0.7, 1.3))
                program.drain()
                start = time.monotonic()
                display.click()
                stop = program.wait_frame(key_frame(n))
                if round_number >= 0:
                    times[program.label].append((stop - start) * 1000)
                    rows.append("%s %d %d %.3f" % (program.label, round_number, n,
                                                   (stop - start) * 1000))

        # Each key once on each, untimed: proves every centre is its key's and warms both up.
        for program in programs:
            run(program, list(range(1, 101)), -1)
        done = 0
        for r in range(options.rounds):
            count = min(per_round, options.clicks - done)
            if count <= 0:
                break
            keys = []
            while len(keys) < count:
                n = rng.randint(1, 100)
                if not keys or n != keys[-1]:  # never the same key twice: no double click
                    keys.append(n)
            order = programs if r % 2 == 0 else programs[::-1]
            for program in order:
                run(program, keys, r)
            done += count
    finally:
        for program in programs:
            program.end()

    if options.times:
        with open(options.times, "w") as out:
            out.write("\n".join(rows) + "\n")
    print("%d clicks on each program in %d rounds, pause %.0f ms (+-30%%); milliseconds" %
          (done, options.rounds, options.pause * 1000))
    print("%-6s %7s %7s %7s %7s %7s %7s" % ("", "min", "median", "p90", "p99", "max", "mean"))
    stats = {}
    for label in ("plain", "Orvix"):
        v = sorted(times[label])
        stats[label] = [v[0], percentile(v, 50), percentile(v, 90), percentile(v, 99), v[-1],
                        sum(v) / len(v)]
        print("%-6s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f" % (label, *stats[label]))
    print("%-6s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f" %
          ("ratio", *[o / p for o, p in zip(stats["Orvix"], stats["plain"])]))
    for label in ("plain", "Orvix"):
        medians = []
        for r in range(options.rounds):
            v = sorted(float(row.split()[3]) for row in rows
                       if row.startswith(label + " ") and int(row.split()[1]) == r)
            if v:
                medians.append(percentile(v, 50))
        print("%-6s median per round: %s" % (label, " ".join("%.2f" % m for m in medians)))


if __name__ == "__main__":
    main()

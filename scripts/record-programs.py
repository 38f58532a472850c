#!/usr/bin/env python3
"""Records what real full-screen programs write to an 80 x 24 terminal, as test fixtures.

    scripts/record-programs.py [--out DIR] [NAME...]

Each recording runs a shell (bash, or busybox's ash) on a pseudo-terminal of 80 x 24 with
LANG=C, a fixed prompt ("$ ") and a scratch HOME, types a command into it, drives the program
with keystrokes, quits it and ends the shell. NAME.bin is every byte the terminal received, in
order; NAME.keys lists, for each keystroke group, the offset in NAME.bin at which it was typed
(everything before it had arrived and the program had fallen quiet) and the keys, C-escaped.
Nothing answers the programs' queries (cursor position, device attributes): they go on
without an answer, as they do on a console that has none.

The recordings are made once and committed (tests/fixtures/vt/); tests replay them. Recording
again gives other bytes where programs show the time, the load or the processes (top, htop).
Default NAMEs: all of them. Needs bash, busybox, vim, less, procps (top), htop, nano,
whiptail and dialog (scripts/install-deps.sh test).
"""

import argparse
import errno
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

ROWS, COLS = 24, 80
PROMPT = b"$ "
# The cursor keys, sent as a terminal does: CSI, or SS3 once the program has asked for
# application cursor keys (ESC [ ? 1 h).
UP, DOWN, RIGHT, LEFT = b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D"
DELETE, ESC = b"\x1b[3~", b"\x1b"


class Session:
    """A shell on a new pseudo-terminal, everything it writes kept in order."""

    def __init__(self, shell, term, home):
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": home,
            "TERM": term,
            "LANG": "C",
            "PS1": PROMPT.decode(),
            "HISTFILE": os.path.join(home, ".history"),
            "LESSHISTFILE": "-",
        }
        argv = {"bash": ["bash", "--norc", "--noprofile", "-i"], "ash": ["busybox", "ash", "-i"]}[shell]
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
            os.chdir(home)
            os.execvpe(argv[0], argv, env)
        self.out = bytearray()
        self.steps = []
        self.wait_for(PROMPT)

    def read(self, seconds):
        """Reads for up to `seconds`; False once the shell has gone and its output is read."""
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError as e:
            if e.errno != errno.EIO:
                raise
            data = b""
        self.out += data
        return bool(data)

    def settle(self, quiet=0.4, limit=10.0):
        """Reads until nothing more comes for `quiet` seconds."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            before = len(self.out)
            if not self.read(quiet):
                return
            if len(self.out) == before:
                return
        raise RuntimeError("the program did not fall quiet")

    def wait_for(self, text, limit=10.0):
        """Reads until `text` arrives after the last keystroke, then until it is quiet."""
        start = self.steps[-1][0] if self.steps else 0
        end = time.monotonic() + limit
        while text not in self.out[start:]:
            if time.monotonic() > end or not self.read(0.1):
                raise RuntimeError(f"no {text!r}; got {bytes(self.out[start:])[-300:]!r}")
        self.settle()

    def type(self, keys, each=0.0, settle=True):
        """Types `keys` at once, or a key every `each` seconds as a person does."""
        if self.out.rfind(b"\x1b[?1h") > self.out.rfind(b"\x1b[?1l"):
            for arrow in (UP, DOWN, RIGHT, LEFT):
                keys = keys.replace(arrow, b"\x1bO" + arrow[2:])
        self.steps.append((len(self.out), keys))
        if each:
            for key in split_keys(keys):
                os.write(self.fd, key)
                self.read(each)
        else:
            os.write(self.fd, keys)
        if settle:
            self.settle()

    def command(self, line):
        self.type(line.encode() + b"\r")

    def run_for(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.read(end - time.monotonic())

    def finish(self):
        """Ends the shell and reads what it wrote to the end."""
        self.type(b"exit\r", settle=False)
        end = time.monotonic() + 10
        while self.read(0.2):
            if time.monotonic() > end:
                os.kill(self.pid, signal.SIGKILL)
                raise RuntimeError("the shell did not exit")
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def split_keys(keys):
    """The keys one by one: a byte, or a whole escape sequence (ESC [ ... final, ESC O x)."""
    out, i = [], 0
    while i < len(keys):
        end = i + 1
        if keys[i] == 0x1B and end < len(keys) and keys[end] in b"[O":
            end += 1
            while end < len(keys) and keys[end - 1] != 0x4F and not 0x40 <= keys[end] <= 0x7E:
                end += 1
            end += 1
        out.append(keys[i:end])
        i = end
    return out


def escaped(keys):
    out = []
    for b in keys:
        if b == 0x5C:
            out.append("\\\\")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append(f"\\x{b:02x}")
    return "".join(out)


def text_file(path, lines):
    with open(path, "w") as f:
        for n in range(1, lines + 1):
            f.write(f"line {n:03d}: " + " ".join(["board", "console", "output", "kernel", "u-boot"][(n + k) % 5]
                                                   for k in range(n % 9 + 2)) + "\n")


# --- the recordings: each drives a session, in the shell and TERM given ---------------------

def vim(s):
    s.command("vim -u DEFAULTS -i NONE -N notes.txt")
    s.wait_for(b"notes.txt")
    s.type(b"G")
    s.type(b"gg")
    s.type(b"12j")
    s.type(b"6l")
    s.type(b"i")
    s.type(b"inserted by the test ", each=0.01)
    s.type(ESC)
    s.type(b"o")
    s.type(b"a new line below", each=0.01)
    s.type(ESC)
    s.type(b":q!\r")
    s.wait_for(PROMPT)


def less(s):
    s.command("less notes.txt")
    s.wait_for(b"notes.txt")
    s.type(b" ")
    s.type(b" ")
    s.type(b"/line 077\r")
    s.type(b"G")
    s.type(b"q")
    s.wait_for(PROMPT)


def top(s):
    s.command("top -d 1 -p $$")
    s.wait_for(b"PID")
    s.run_for(1.6)
    s.type(b"q")
    s.wait_for(PROMPT)


def htop(s):
    s.command("htop -d 10 -p $$")
    s.wait_for(b"F10")
    s.run_for(2.2)
    s.type(b"q")
    s.wait_for(PROMPT)


def nano(s):
    s.command("nano -I draft.txt")
    s.wait_for(b"draft.txt")
    s.type(b"typed into nano\rsecond line", each=0.01)
    s.type(b"\x18")  # Ctrl+X: asks whether to save
    s.type(b"n")
    s.wait_for(PROMPT)


MENU = '--title "Board" --menu "Choose a board" 15 50 4 1 Alpha 2 Beta 3 Gamma 4 Delta'


def menu(program):
    def drive(s):
        # The choice comes out on standard error: swapped, so that the shell catches it.
        s.command(f"c=$({program} {MENU} 3>&1 1>&2 2>&3); echo chosen=$c")
        s.wait_for(b"Delta")
        s.type(DOWN)
        s.type(DOWN)
        s.type(UP)
        s.type(b"\r")
        s.wait_for(b"chosen=2")
    return drive


def readline(s):
    # A command of 200 columns: it wraps onto three rows.
    s.type(b"echo " + bytes(ord("a") + i % 26 for i in range(195)), each=0.005)
    s.type(LEFT * 100, each=0.005)
    s.type(b"INSERTED", each=0.01)
    s.type(DELETE * 3, each=0.01)
    s.type(b"\x7f")
    s.type(b"\r")
    s.wait_for(PROMPT)


def ash(s):
    s.type(b"echo one two three four", each=0.01)
    s.type(b"\x17")  # Ctrl+W: the last word
    s.type(b"\x17")
    s.type(b"\x15")  # Ctrl+U: the whole line
    s.type(b"echo " + bytes(ord("A") + i % 26 for i in range(140)), each=0.005)
    s.type(LEFT * 60, each=0.005)
    s.type(b"\x7f" * 5, each=0.01)
    s.type(b"xyz", each=0.01)
    s.type(b"\r")
    s.wait_for(PROMPT)


# name: (shell, TERM, drive, what it shows)
RECORDINGS = {
    "vim": ("bash", "xterm", vim, "vim: a file opened, moves, an insert, a new line, :q!"),
    "less": ("bash", "xterm", less, "less: two pages, a search, the end, q"),
    "top": ("bash", "xterm", top, "top: two frames of one process, q"),
    "htop": ("bash", "xterm", htop, "htop: two or three frames of one process, q"),
    "nano": ("bash", "xterm", nano, "nano: two lines typed, Ctrl+X, no save"),
    "whiptail": ("bash", "xterm", menu("whiptail"), "whiptail menu: down, down, up, Enter"),
    "dialog-vt100": ("bash", "vt100", menu("dialog"), "dialog menu with TERM=vt100 (SO/SI line drawing)"),
    "bash-long-line": ("bash", "xterm", readline, "bash: a 200-column line edited in its middle"),
    "ash-edit": ("ash", "xterm", ash, "busybox ash: Ctrl+W, Ctrl+U, a 145-column line edited"),
}


def record(name, out_dir):
    shell, term, drive, _ = RECORDINGS[name]
    home = tempfile.mkdtemp(prefix="kestrel2-record-")
    try:
        text_file(os.path.join(home, "notes.txt"), 120)
        s = Session(shell, term, home)
        drive(s)
        s.finish()
    finally:
        shutil.rmtree(home, ignore_errors=True)
    data = bytes(s.out)
    if home.encode() in data:
        raise RuntimeError(f"{name}: the scratch folder's path is in the recording")
    with open(os.path.join(out_dir, name + ".bin"), "wb") as f:
        f.write(data)
    with open(os.path.join(out_dir, name + ".keys"), "w") as f:
        f.write(f"# {name}.bin: {shell}, TERM={term}, {ROWS} x {COLS}. Offset, then the keys typed there.\n")
        for offset, keys in s.steps:
            f.write(f"{offset} {escaped(keys)}\n")
    print(f"{name}: {len(data)} bytes, {len(s.steps)} keystroke groups")


def main():
    parser = argparse.ArgumentParser(description="Records real full-screen programs as terminal fixtures.")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                                      "fixtures", "vt"))
    parser.add_argument("names", nargs="*", metavar="NAME", help=", ".join(RECORDINGS))
    args = parser.parse_args()
    unknown = [name for name in args.names if name not in RECORDINGS]
    if unknown:
        parser.error("unknown recording: " + ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    for name in args.names or RECORDINGS:
        record(name, args.out)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Puts small faults (mutants) into the source by hand, one at a time, and runs the headless
tests after each: a mutant that makes a test fail is caught, one that passes every test is
missed. The mutants are data (scripts/mutants.txt: the file, the original text, the mutant
text). The tree is restored after each mutant, also when the run is interrupted; a run that
was killed outright is repaired by the next one from the copies it left in the build folder.

  scripts/mutate.py                    # every mutant of scripts/mutants.txt
  scripts/mutate.py tab-at-end-moves   # only those named
  scripts/mutate.py --list other.txt --build build-mut --jobs 2
  scripts/mutate.py --programs escape_sequence_test,rendering_test sgr-37-ignored

--programs builds and runs only the test programs named (each run directly, without ctest):
a quick check of mutants whose tests are known, where a whole run takes long.

It needs a configured build folder (build/ by default). A tool to run by hand, not part of
./scripts/test.sh.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Mutant:
    def __init__(self, name):
        self.name = name
        self.file = None
        self.original = []
        self.mutant = []


def parse(path):
    """Blocks of: '== NAME', 'file: PATH', '-- original', lines, '-- mutant', lines. Lines
    before the first block and lines starting with '#' between blocks are comments."""
    mutants = []
    current = None
    part = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith("== "):
                current = Mutant(line[3:].strip())
                mutants.append(current)
                part = None
            elif current is None:
                continue
            elif part is None and line.startswith("file: "):
                current.file = line[6:].strip()
            elif line == "-- original":
                part = current.original
            elif line == "-- mutant":
                part = current.mutant
            elif part is not None:
                part.append(line)
    for m in mutants:
        # Blank lines and comments after a block's text belong to no text.
        for text in (m.original, m.mutant):
            while text and (text[-1].strip() == "" or text[-1].startswith("#")):
                text.pop()
        if not m.file or not m.original:
            sys.exit(f"{path}: mutant {m.name} needs a file and an original text")
    return mutants


def run(command, cwd, env=None, log=None):
    with open(log, "w") if log else open(os.devnull, "w") as out:
        return subprocess.run(command, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT).returncode


def headless_targets(build):
    """The test programs of the tests labelled headless."""
    shown = subprocess.run(["ctest", "-L", "headless", "--show-only=json-v1"], cwd=build, capture_output=True, text=True)
    targets = set()
    for test in json.loads(shown.stdout).get("tests", []):
        command = test.get("command") or []
        if command:
            targets.add(os.path.basename(command[0]))
    return sorted(targets)


def run_programs(programs, build, env, log, limit):
    """Runs each test program directly; the tests that failed, by Google Test's report."""
    failed = []
    program_env = dict(env, KESTREL2_BIN_DIR=os.path.join(build, "bin"), KESTREL2_LIB_DIR=os.path.join(build, "lib"))
    with open(log, "w") as out:
        for program in programs:
            try:
                done = subprocess.run([os.path.join(build, "bin", program)], cwd=build, env=program_env,
                                      capture_output=True, text=True, errors="replace", timeout=limit)
                text, code = done.stdout + done.stderr, done.returncode
            except subprocess.TimeoutExpired as late:
                raw = late.stdout or ""
                text, code = raw.decode(errors="replace") if isinstance(raw, bytes) else raw, "timeout"
            out.write(text)
            # Each name once: a parameterized test is named again in the summary.
            names = list(dict.fromkeys(re.findall(r"^\[  FAILED  \] ([^\s,]+)(?:,| \()", text, re.M)))
            failed += [(name, "Failed") for name in names]
            # A test stopped at its deadline ends the program before Google Test's report.
            late = re.findall(r"^(\S+) is still running after", text, re.M)
            failed += [(name, "deadline") for name in late]
            names += late
            if code != 0 and not names:
                failed.append((program, f"ended with {code}"))
    return failed


def failed_tests(log):
    """The names and ctest's reasons in the FAILED list at the end of a ctest run."""
    failed = []
    with open(log, errors="replace") as f:
        text = f.read()
    at = text.find("The following tests FAILED:")
    if at < 0:
        return failed
    for line in text[at:].splitlines()[1:]:
        found = re.match(r"\s*\d+ - (\S+).*\((.+)\)\s*$", line)
        if found:
            failed.append((found.group(1), found.group(2)))
    return failed


class Tree:
    """Keeps a copy of each file it changes in the build folder until it is restored."""

    def __init__(self, build):
        self.backup = os.path.join(build, "mutation-backup")

    def restore(self, announce=False):
        """Puts back every file changed (announce: by an earlier run that was killed)."""
        if not os.path.isdir(self.backup):
            return
        for folder, _, files in os.walk(self.backup):
            for name in files:
                copy = os.path.join(folder, name)
                relative = os.path.relpath(copy, self.backup)
                target = os.path.join(ROOT, relative)
                shutil.copy2(copy, target)
                # A newer time than the mutant's, so that the build compiles the file again.
                os.utime(target)
                if announce:
                    print(f"restored {relative}, left mutated by an earlier run")
        shutil.rmtree(self.backup)

    def mutate(self, m):
        """Writes the mutant; None when done, else why it cannot be."""
        path = os.path.join(ROOT, m.file)
        if not os.path.isfile(path):
            return "no such file"
        with open(path, encoding="utf-8") as f:
            text = f.read()
        original = "\n".join(m.original)
        count = text.count(original)
        if count != 1:
            return "original text not found" if count == 0 else f"original text found {count} times"
        copy = os.path.join(self.backup, m.file)
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copy2(path, copy)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(original, "\n".join(m.mutant)))
        return None


def interrupted(signum, _frame):
    raise KeyboardInterrupt(f"signal {signum}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("names", nargs="*", help="mutants to run (all when none are named)")
    parser.add_argument("--list", default=os.path.join(ROOT, "scripts", "mutants.txt"))
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--deadline", type=int, default=60, help="seconds a test may take (KESTREL2_TEST_DEADLINE)")
    parser.add_argument("--programs", help="only these test programs, comma-separated")
    args = parser.parse_args()

    mutants = parse(args.list)
    if args.names:
        unknown = set(args.names) - {m.name for m in mutants}
        if unknown:
            sys.exit("no such mutant: " + ", ".join(sorted(unknown)))
        mutants = [m for m in mutants if m.name in args.names]
    build = os.path.abspath(args.build)
    if not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        sys.exit(f"{build} is no configured build folder")
    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, interrupted)

    tree = Tree(build)
    tree.restore(announce=True)
    logs = os.path.join(build, "mutation-logs")
    os.makedirs(logs, exist_ok=True)
    env = dict(os.environ, KESTREL2_TEST_DEADLINE=str(args.deadline))
    targets = args.programs.split(",") if args.programs else headless_targets(build)
    if not targets:
        # A build folder never built lists no tests yet.
        print("building everything once to find the headless test programs", flush=True)
        if run(["cmake", "--build", build], ROOT, log=os.path.join(logs, "first-build.log")) != 0:
            sys.exit(f"the unmutated tree does not build: {logs}/first-build.log")
        targets = headless_targets(build)
    build_command = ["cmake", "--build", build, "--target"] + targets
    test_command = ["ctest", "-L", "headless", "-j", str(args.jobs), "--timeout", str(args.deadline * 2)]

    def tests(log):
        if args.programs:
            return run_programs(targets, build, env, log, args.deadline * 4)
        run(test_command, build, env, log)
        return failed_tests(log)

    # An interrupted run's compiler may have written a mutant's object after the file was
    # restored: every file of the list is compiled again from what it holds now.
    for m in mutants:
        if os.path.isfile(os.path.join(ROOT, m.file)):
            os.utime(os.path.join(ROOT, m.file))
    # The tests as they are: only a test that passes here can catch a mutant.
    print(f"building and running the headless tests without a mutant ({len(targets)} programs)", flush=True)
    if run(build_command, ROOT, log=os.path.join(logs, "baseline-build.log")) != 0:
        sys.exit(f"the unmutated tree does not build: {logs}/baseline-build.log")
    started = time.time()
    baseline = {name for name, _ in tests(os.path.join(logs, "baseline-tests.log"))}
    print(f"  {len(baseline)} failing without a mutant (left out of the judgement), {time.time() - started:.0f} s")

    rows = []
    try:
        for m in mutants:
            print(f"{m.name}: {m.file}", flush=True)
            why = tree.mutate(m)
            if why:
                rows.append((m.name, "not run", why))
                continue
            try:
                log = os.path.join(logs, m.name + ".log")
                if run(build_command, ROOT, log=log) != 0:
                    rows.append((m.name, "no build", "the mutant does not compile: " + log))
                    continue
                failed = [(n, why) for n, why in tests(log) if n not in baseline]
            finally:
                tree.restore()
            if failed:
                shown = ", ".join(f"{n} ({why})" for n, why in failed[:3])
                more = f" and {len(failed) - 3} more" if len(failed) > 3 else ""
                rows.append((m.name, "caught", shown + more))
            else:
                rows.append((m.name, "MISSED", "every headless test passed"))
            print(f"  {rows[-1][1]}: {rows[-1][2]}", flush=True)
    except KeyboardInterrupt as stop:
        print(f"\ninterrupted ({stop}): the tree is restored")
    finally:
        tree.restore()
        # The build folder follows the restored tree again.
        run(build_command, ROOT)

    width = max([len(r[0]) for r in rows] + [6])
    print(f"\n| {'mutant'.ljust(width)} | result  | tests that failed |")
    print(f"|{'-' * (width + 2)}|---------|-------------------|")
    for name, result, detail in rows:
        print(f"| {name.ljust(width)} | {result.ljust(7)} | {detail} |")
    caught = sum(1 for r in rows if r[1] == "caught")
    judged = sum(1 for r in rows if r[1] in ("caught", "MISSED"))
    print(f"\n{caught} of {judged} mutants caught; logs in {logs}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

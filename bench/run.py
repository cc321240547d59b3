#!/usr/bin/env python3
"""Throughput, memory and start-up of the three formatters, side by side with
Free Pascal's formatter ptop and with cat (the I/O floor).

    bench/run.py [--build DIR] [--runs N] [--sizes 20L,100K,1M,10M,100M] [--no-build]

Builds the three programs and the measuring helper first (in build-bench/ by
default, the shipped build type), generates ordinary standard Pascal programs
that all three dialects and ptop accept into a scratch directory, checks that
every tool formats them without complaint, and then measures every tool on
every input, the tools interleaved within each round. Each figure is the
median of its runs; the peak resident size is the largest seen. "20L" is a
20-line program, for the start-up time; it is run many times per round.

The closing lines compare, on the 10 MB input (or the largest one measured),
each formatter's throughput and peak memory with ptop's, and the start-up
time with cat's, against the targets: 20 times ptop's throughput, less
memory than ptop, and a 20-line program in less than 3 times cat's time."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FORMATTERS = ["zefa-turbo", "zefa-vax", "zefa-std"]
ONE_THREAD = "turbo-1thr"
BANNER = "ZEFA version 2.5\n"

ROUTINE = """
(* routine {n}: a little of everything a batch of real code holds *)
procedure work{n}(count: integer; var total: integer);
var
   i, k: integer;
   ratio: real;
begin
   total := 0;
   ratio := 1.5;
   for i := 1 to count do
   begin
      k := (i * 3 + count) div 2;
      if (k mod 7 = 0) and (i > 2) then
         total := total + k
      else
         total := total - 1;
      while k > 10 do
         k := k - 4;
      case k of
         1, 2: total := total + 1;
         3: begin total := total * 2; k := 0 end
      end;
      repeat
         k := k + 1
      until k >= 5;
      ratio := ratio * 1.25 + k / 3.0
   end;
   writeln('work{n}', total:8, ratio:10:3)
end;
"""

SMALL = """program small(output);
var
   i, total: integer;
begin
   total := 0;
   for i := 1 to 10 do
   begin
      if i mod 2 = 0 then
         total := total + i
      else
         total := total - 1;
      while total > 100 do
         total := total div 2
   end;
   writeln('total ', total:6);
   case total of
      1: total := 0
   end
end.
"""


def make_program(size, path):
    """A program of about `size` bytes, written piece by piece."""
    with open(path, "w") as f:
        head = "program bench(output);\nvar\n   result: integer;\n"
        f.write(head)
        length = len(head)
        n = 0
        while length < size:
            text = ROUTINE.format(n=n)
            f.write(text)
            length += len(text)
            n += 1
        f.write("begin\n")
        for i in range(min(n, 50)):
            f.write("   work%d(%d, result);\n" % (i, i % 50))
        f.write("end.\n")


def parse_size(text):
    units = {"K": 1000, "M": 1000 * 1000}
    return int(text[:-1]) * units[text[-1]] if text[-1] in units else int(text)


def build(build_dir):
    """Configures (first time) and builds the programs the benchmark runs."""
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DZEFA_TESTS=OFF"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target"] + FORMATTERS + ["bench-measure"],
                   check=True, stdout=subprocess.DEVNULL)


def measure(helper, runs, command, environment, stdout=None, stderr=None):
    """[(seconds, peak KB)] of `runs` runs of a command, through the helper."""
    args = [helper, "--runs", str(runs)]
    if stdout:
        args += ["--stdout", stdout]
    if stderr:
        args += ["--stderr", stderr]
    done = subprocess.run(args + ["--"] + command, stdout=subprocess.PIPE, text=True, env=environment)
    if done.returncode != 0:
        raise SystemExit("failed: %s" % " ".join(command))
    samples = []
    for line in done.stdout.split("\n"):
        if line.strip():
            ns, kb = line.split()
            samples.append((int(ns) / 1e9, int(kb)))
    return samples


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"),
                        help="build directory (default: build-bench/)")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--runs", type=int, default=5, help="rounds per input (default 5)")
    parser.add_argument("--sizes", default="20L,100K,1M,10M,100M")
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build)
    if not args.no_build:
        build(build_dir)
    helper = os.path.join(build_dir, "bench", "bench-measure")
    for program in FORMATTERS + ["bench/bench-measure"]:
        if not os.access(os.path.join(build_dir, program), os.X_OK):
            raise SystemExit("%s is missing in %s" % (program, build_dir))
    ptop = shutil.which("ptop")
    if ptop is None:
        print("ptop not found (Debian package fp-utils); it is left out", file=sys.stderr)
    cat = shutil.which("cat")

    scratch = tempfile.mkdtemp(prefix="zefa-bench-")
    try:
        inputs = []
        for size in [s.strip() for s in args.sizes.split(",") if s.strip()]:
            path = os.path.join(scratch, "input-%s.pas" % size)
            if size == "20L":
                with open(path, "w") as f:
                    f.write(SMALL)
            else:
                make_program(parse_size(size), path)
            inputs.append((size, path))

        # (name, command template, whether the output goes to standard output,
        # environment).  Large sources are formatted in parts by several
        # threads; ONE_THREAD is zefa-turbo held to one, as batch jobs that
        # run a formatter per core would run it.
        shipped = {k: v for k, v in os.environ.items() if k != "ZEFA_THREADS"}
        tools = [(name, [os.path.join(build_dir, name), "{in}", "{out}"], False, shipped)
                 for name in FORMATTERS]
        tools.append((ONE_THREAD, [os.path.join(build_dir, "zefa-turbo"), "{in}", "{out}"], False,
                      dict(shipped, ZEFA_THREADS="1")))
        tools.append(("cat", [cat, "{in}"], True, shipped))
        if ptop:
            tools.append(("ptop", [ptop, "{in}", "{out}"], False, shipped))

        def command_of(template, path, out):
            return [part.format(**{"in": path, "out": out}) for part in template]

        # Every tool must format every input cleanly before it is timed.
        for label, path in inputs:
            for name, template, to_stdout, environment in tools:
                out = os.path.join(scratch, "out-%s.pas" % name)
                err = os.path.join(scratch, "err-%s.txt" % name)
                command = command_of(template, path, out)
                measure(helper, 1, command, environment, stdout=out if to_stdout else None, stderr=err)
                with open(err) as f:
                    console = f.read()
                if name.startswith("zefa") and console != BANNER:
                    raise SystemExit("%s on %s said:\n%s" % (name, label, console[:2000]))
                if os.path.getsize(out) == 0:
                    raise SystemExit("%s wrote nothing for %s" % (name, label))

        print("%-6s %-11s %11s %10s %9s" % ("input", "tool", "median s", "MB/s", "peak KB"))
        results = {}
        for label, path in inputs:
            size = os.path.getsize(path)
            rounds = args.runs if size < 50e6 else max(1, (args.runs + 1) // 2)
            # A small input takes milliseconds: many runs per round.
            per_round = 40 if size < 200e3 else 1
            samples = {name: [] for name, _, _, _ in tools}
            for _ in range(rounds):
                for name, template, to_stdout, environment in tools:
                    out = os.path.join(scratch, "out-%s.pas" % name)
                    command = command_of(template, path, out)
                    samples[name] += measure(helper, per_round, command, environment,
                                             stdout=out if to_stdout else None)
            for name, _, _, _ in tools:
                seconds = statistics.median(s[0] for s in samples[name])
                peak = max(s[1] for s in samples[name])
                results[(label, name)] = (seconds, peak)
                print("%-6s %-11s %11.5f %10.1f %9d" % (label, name, seconds, size / 1e6 / seconds,
                                                          peak))
            sys.stdout.flush()

        print()
        labels = [label for label, _ in inputs]
        large = [label for label in labels if label != "20L"]
        reference = "10M" if "10M" in large else (large[-1] if large else None)
        for name in FORMATTERS:
            parts = []
            if reference and ptop:
                mine, theirs = results[(reference, name)], results[(reference, "ptop")]
                speed = theirs[0] / mine[0]
                memory = mine[1] / theirs[1]
                parts.append("%s: throughput %.1fx ptop's (target 20) %s, peak memory %.2fx "
                             "ptop's (target < 1) %s" % (reference, speed,
                                                         "met" if speed >= 20 else "MISSED",
                                                         memory, "met" if memory < 1 else "MISSED"))
            if "20L" in labels:
                ratio = results[("20L", name)][0] / results[("20L", "cat")][0]
                parts.append("20 lines: %.2fx cat's time (target < 3) %s" % (
                    ratio, "met" if ratio < 3 else "MISSED"))
            if large:
                peaks = ", ".join("%d" % results[(label, name)][1] for label in large)
                parts.append("peak KB by size (%s): %s" % (", ".join(large), peaks))
            print("%s\n    %s" % (name, "\n    ".join(parts)))
        if reference and ptop:
            mine, theirs = results[(reference, ONE_THREAD)], results[(reference, "ptop")]
            print("%s (zefa-turbo, ZEFA_THREADS=1)\n    %s: throughput %.1fx ptop's" % (
                ONE_THREAD, reference, theirs[0] / mine[0]))
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()

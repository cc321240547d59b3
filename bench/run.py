#!/usr/bin/env python3
"""Throughput, memory and start-up of the three formatters, side by side with
Free Pascal's formatter ptop and with cat (the I/O floor).

    bench/run.py [--build DIR] [--runs N] [--sizes 20L,100K,1M,10M,100M] [--no-build]
                 [--tools NAME,...] [--zefa-args ARGS]

Builds the three programs and the measuring helper first (in build-bench/ by
default, the shipped build type), generates ordinary standard Pascal programs
that all three dialects and ptop accept into a scratch directory, checks that
every tool formats them without complaint, and then measures every tool on
every input, the tools interleaved within each round. Each figure is the
median of its runs; the peak resident size is the largest seen. "20L" is a
20-line program, for the start-up time; it is run many times per round.

The tools: the three programs as shipped (large sources in parts by several
threads), the same three with ZEFA_THREADS=1 (turbo-1thr, vax-1thr,
std-1thr: one thread, as a batch job that runs a formatter per core runs
them), the front end `zefa` as shipped (zefa: formatting, its token check
and its second pass, each in parts when the source is large) and in one
thread (zefa-1thr), reading the source on standard input and writing the
result to standard output (only when the build has it), cat and ptop.
--tools measures only the named ones.

The closing lines compare, on the 10 MB input (or the largest one measured),
each tool's throughput with ptop's and cat's, its peak memory with ptop's,
and the start-up time with cat's, against the targets: in parts 20 times
ptop's throughput; in one thread 25 times ptop's and a quarter of cat's,
with less than 4 MB; every tool less memory than ptop and a 20-line program
in at most cat's time; and zefa as shipped in at most 1.1 times the time
turbo-1thr takes."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FORMATTERS = ["zefa-turbo", "zefa-vax", "zefa-std"]
# The three held to one thread, by the name each is reported under.
ONE_THREAD = {"turbo-1thr": "zefa-turbo", "vax-1thr": "zefa-vax", "std-1thr": "zefa-std"}
FRONT_END = "zefa"
FRONT_END_ONE_THREAD = "zefa-1thr"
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
    """Configures (first time) and builds the programs the benchmark runs;
    the front end too when the build has it."""
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DZEFA_TESTS=OFF"],
                       check=True, stdout=subprocess.DEVNULL)
    targets = FORMATTERS + ["bench-measure"]
    # Ninja's list of every target: "help" names only the phony ones.
    listed = subprocess.run(["ninja", "-C", build_dir, "-t", "targets", "all"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    if any(line.split(":")[0] == FRONT_END for line in listed.split("\n")):
        targets.append(FRONT_END)
    subprocess.run(["cmake", "--build", build_dir, "--target"] + targets,
                   check=True, stdout=subprocess.DEVNULL)


def front_end(build_dir):
    """The front end's path: in the benchmark's build, else in build/."""
    for directory in (build_dir, os.path.join(ROOT, "build")):
        path = os.path.join(directory, FRONT_END)
        if os.access(path, os.X_OK) and os.path.isfile(path):
            return path
    return None


def measure(helper, runs, command, environment, stdout=None, stderr=None, stdin=None):
    """[(seconds, peak KB)] of `runs` runs of a command, through the helper."""
    args = [helper, "--runs", str(runs)]
    if stdin:
        args += ["--stdin", stdin]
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


class Tool:
    """A command to time: `template` with {in} and {out} filled in; with
    `reads_stdin` the source comes on standard input, with `writes_stdout`
    the result goes to standard output."""

    def __init__(self, name, template, environment, reads_stdin=False, writes_stdout=False,
                 banner=False):
        self.name = name
        self.template = template
        self.environment = environment
        self.reads_stdin = reads_stdin
        self.writes_stdout = writes_stdout
        self.banner = banner  # the console holds the banner and nothing else

    def run(self, helper, runs, source, out, stderr=None):
        command = [part.format(**{"in": source, "out": out}) for part in self.template]
        return measure(helper, runs, command, self.environment,
                       stdout=out if self.writes_stdout else None, stderr=stderr,
                       stdin=source if self.reads_stdin else None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"),
                        help="build directory (default: build-bench/)")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--runs", type=int, default=5, help="rounds per input (default 5)")
    parser.add_argument("--sizes", default="20L,100K,1M,10M,100M")
    parser.add_argument("--tools", help="only these tools, by name (comma-separated)")
    parser.add_argument("--zefa-args", default="--jobs 1 -",
                        help="the front end's arguments, source on standard input and result "
                             "on standard output (default: '--jobs 1 -')")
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

    # Large sources are formatted in parts by several threads; the -1thr
    # tools are held to one, as batch jobs that run a formatter per core
    # would run them.
    shipped = {k: v for k, v in os.environ.items() if k != "ZEFA_THREADS"}
    one_thread = dict(shipped, ZEFA_THREADS="1")
    tools = [Tool(name, [os.path.join(build_dir, name), "{in}", "{out}"], shipped, banner=True)
             for name in FORMATTERS]
    tools += [Tool(name, [os.path.join(build_dir, program), "{in}", "{out}"], one_thread,
                   banner=True) for name, program in ONE_THREAD.items()]
    zefa = front_end(build_dir)
    if zefa:
        # As shipped (threads by the machine), and in one thread.
        tools.append(Tool(FRONT_END, [zefa, "-"], shipped, reads_stdin=True,
                          writes_stdout=True))
        tools.append(Tool(FRONT_END_ONE_THREAD, [zefa] + args.zefa_args.split(), one_thread,
                          reads_stdin=True, writes_stdout=True))
    tools.append(Tool("cat", [cat, "{in}"], shipped, writes_stdout=True))
    if ptop:
        tools.append(Tool("ptop", [ptop, "{in}", "{out}"], shipped))
    if args.tools:
        wanted = [t.strip() for t in args.tools.split(",") if t.strip()]
        unknown = set(wanted) - {t.name for t in tools}
        if unknown:
            raise SystemExit("unknown or missing tools: %s" % ", ".join(sorted(unknown)))
        tools = [t for t in tools if t.name in wanted]
    names = [t.name for t in tools]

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

        # Every tool must format every input cleanly before it is timed.
        for label, path in inputs:
            for tool in tools:
                out = os.path.join(scratch, "out-%s.pas" % tool.name)
                err = os.path.join(scratch, "err-%s.txt" % tool.name)
                tool.run(helper, 1, path, out, stderr=err)
                with open(err) as f:
                    console = f.read()
                if tool.banner and console != BANNER:
                    raise SystemExit("%s on %s said:\n%s" % (tool.name, label, console[:2000]))
                if os.path.getsize(out) == 0:
                    raise SystemExit("%s wrote nothing for %s" % (tool.name, label))

        print("%-6s %-11s %11s %10s %9s" % ("input", "tool", "median s", "MB/s", "peak KB"))
        results = {}
        sizes = {}
        for label, path in inputs:
            size = os.path.getsize(path)
            sizes[label] = size
            rounds = args.runs if size < 50e6 else max(1, (args.runs + 1) // 2)
            # A small input takes milliseconds: many runs per round.
            per_round = 40 if size < 200e3 else 1
            samples = {tool.name: [] for tool in tools}
            for _ in range(rounds):
                for tool in tools:
                    out = os.path.join(scratch, "out-%s.pas" % tool.name)
                    samples[tool.name] += tool.run(helper, per_round, path, out)
            for name in names:
                seconds = statistics.median(s[0] for s in samples[name])
                peak = max(s[1] for s in samples[name])
                results[(label, name)] = (seconds, peak)
                print("%-6s %-11s %11.5f %10.1f %9d" % (label, name, seconds, size / 1e6 / seconds,
                                                          peak))
            sys.stdout.flush()

        print_side_by_side(inputs, names, results, sizes)
        print_targets(inputs, names, results, ptop is not None)
    finally:
        shutil.rmtree(scratch)


def print_side_by_side(inputs, names, results, sizes):
    """MB/s of every tool on every input in one row (ms for 20 lines)."""
    print()
    print("MB/s side by side (20 lines: ms)")
    print("| input | " + " | ".join(names) + " |")
    print("|---|" + "---:|" * len(names))
    for label, _ in inputs:
        cells = []
        for name in names:
            seconds = results[(label, name)][0]
            cells.append("%.2f" % (seconds * 1e3) if label == "20L" else
                         "%.1f" % (sizes[label] / 1e6 / seconds))
        print("| %s | %s |" % (label, " | ".join(cells)))


def print_targets(inputs, names, results, have_ptop):
    labels = [label for label, _ in inputs]
    large = [label for label in labels if label != "20L"]
    reference = "10M" if "10M" in large else (large[-1] if large else None)
    print()
    for name in names:
        if name in ("cat", "ptop"):
            continue
        one = name in ONE_THREAD or name == FRONT_END_ONE_THREAD
        # The front end formats, checks and formats again: the dialect
        # programs' targets are not its own, so its figures are only shown.
        front_end = name in (FRONT_END, FRONT_END_ONE_THREAD)
        parts = []
        if reference and have_ptop and "ptop" in names:
            mine, theirs = results[(reference, name)], results[(reference, "ptop")]
            speed = theirs[0] / mine[0]
            goal = 25 if one else 20
            memory = mine[1] / theirs[1]
            if front_end:
                parts.append("%s: throughput %.1fx ptop's, peak memory %.2fx ptop's" % (
                    reference, speed, memory))
            else:
                parts.append("%s: throughput %.1fx ptop's (target %d) %s, peak memory %.2fx "
                             "ptop's (target < 1) %s" % (reference, speed, goal,
                                                         "met" if speed >= goal else "MISSED",
                                                         memory, "met" if memory < 1 else "MISSED"))
        if reference and "cat" in names:
            mine, theirs = results[(reference, name)], results[(reference, "cat")]
            share = theirs[0] / mine[0]
            parts.append("%s: throughput %.2fx cat's%s" % (
                reference, share,
                (" (target 0.25) " + ("met" if share >= 0.25 else "MISSED"))
                if one and not front_end else ""))
        if "20L" in labels and "cat" in names:
            ratio = results[("20L", name)][0] / results[("20L", "cat")][0]
            parts.append("20 lines: %.2fx cat's time (target <= 1) %s" % (
                ratio, "met" if ratio <= 1 else "MISSED"))
        if name == FRONT_END and reference and "turbo-1thr" in names:
            ratio = results[(reference, name)][0] / results[(reference, "turbo-1thr")][0]
            parts.append("%s: %.2fx turbo-1thr's time (target <= 1.10) %s" % (
                reference, ratio, "met" if ratio <= 1.10 else "MISSED"))
        if large:
            peaks = ", ".join("%d" % results[(label, name)][1] for label in large)
            top = max(results[(label, name)][1] for label in large)
            parts.append("peak KB by size (%s): %s%s" % (
                ", ".join(large), peaks,
                (" (target < 4096) " + ("met" if top < 4096 else "MISSED"))
                if one and not front_end else ""))
        print("%s\n    %s" % (name, "\n    ".join(parts)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Throughput, memory and start-up of the three formatters, side by side with
Free Pascal's formatter ptop and with cat (the I/O floor).

    bench/run.py [--build DIR] [--runs N] [--sizes 100K,1M,10M,100M]

Builds nothing: run `cmake --build build` first (tools/demo does). The inputs
are ordinary standard Pascal programs that all three dialects and ptop accept,
generated into a scratch directory. Every measurement is repeated, the tools
interleaved within each round, and the median is reported."""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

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


def make_program(size, path):
    parts = ["program bench(output);\nvar\n   result: integer;\n"]
    length = len(parts[0])
    n = 0
    while length < size:
        text = ROUTINE.format(n=n)
        parts.append(text)
        length += len(text)
        n += 1
    calls = "".join("   work%d(%d, result);\n" % (i, i % 50) for i in range(min(n, 50)))
    parts.append("begin\n" + calls + "end.\n")
    with open(path, "w") as f:
        f.write("".join(parts))


def measure(command, cwd):
    """Wall time and peak resident size (KB) of one command."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("failed: %s" % " ".join(command))
    return elapsed, usage.ru_maxrss


def parse_size(text):
    units = {"K": 1000, "M": 1000 * 1000}
    return int(text[:-1]) * units[text[-1]] if text[-1] in units else int(text)


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="100K,1M,10M,100M")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    ptop = shutil.which("ptop")
    if ptop is None:
        print("ptop not found (Debian package fp-utils); it is left out", file=sys.stderr)

    scratch = tempfile.mkdtemp(prefix="zefa-bench-")
    try:
        sizes = [s.strip() for s in args.sizes.split(",")]
        inputs = [("20 lines", os.path.join(scratch, "small.pas"))]
        with open(inputs[0][1], "w") as f:
            f.write("program small(output);\nvar\n   i, total: integer;\nbegin\n   total := 0;\n"
                    "   for i := 1 to 10 do\n   begin\n      if i mod 2 = 0 then\n"
                    "         total := total + i\n      else\n         total := total - 1;\n"
                    "      while total > 100 do\n         total := total div 2\n   end;\n"
                    "   writeln('total ', total:6);\n   case total of\n      1: total := 0\n"
                    "   end\nend.\n")
        for size in sizes:
            path = os.path.join(scratch, "input-%s.pas" % size)
            make_program(parse_size(size), path)
            inputs.append((size, path))

        tools = [("zefa-turbo", [os.path.join(build, "zefa-turbo"), "{in}", "{out}"]),
                 ("zefa-vax", [os.path.join(build, "zefa-vax"), "{in}", "{out}"]),
                 ("zefa-std", [os.path.join(build, "zefa-std"), "{in}", "{out}"]),
                 ("cat", ["sh", "-c", "cat {in} > {out}"])]
        if ptop:
            tools.append(("ptop", [ptop, "{in}", "{out}"]))

        print("%-9s %-11s %10s %10s %10s" % ("input", "tool", "median s", "MB/s", "peak KB"))
        results = {}
        for label, path in inputs:
            size_mb = os.path.getsize(path) / 1e6
            runs = args.runs if os.path.getsize(path) < 50e6 else max(1, args.runs // 2)
            samples = {name: [] for name, _ in tools}
            for _ in range(runs):
                for name, template in tools:
                    out = os.path.join(scratch, "out-%s.pas" % name)
                    command = [part.format(**{"in": path, "out": out}) for part in template]
                    samples[name].append(measure(command, scratch))
            for name, _ in tools:
                seconds = statistics.median(s[0] for s in samples[name])
                peak = max(s[1] for s in samples[name])
                results[(label, name)] = (seconds, peak)
                print("%-9s %-11s %10.4f %10.1f %10d" % (label, name, seconds, size_mb / seconds, peak))
            sys.stdout.flush()

        print()
        for label, _ in inputs:
            turbo = results[(label, "zefa-turbo")]
            line = "%-9s zefa-turbo/cat time %.2f" % (label, turbo[0] / results[(label, "cat")][0])
            if ptop:
                p = results[(label, "ptop")]
                line += ", throughput zefa-turbo/ptop %.1f, peak memory zefa-turbo/ptop %.2f" % (
                    p[0] / turbo[0], turbo[1] / p[1])
            print(line)
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()

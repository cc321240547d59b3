#!/usr/bin/env python3
"""Instructions per input byte and per token of one thread, by phase.

    bench/phases.py [--sizes 1M,10M] [--programs zefa-turbo,zefa-vax,zefa-std]
                    [--build DIR] [--profile-build DIR] [--no-build] [--keep DIR]

Counts with valgrind's callgrind (instruction counts repeat exactly from run
to run) each program formatting the benchmark's generated inputs (the ones
bench/run.py times) with ZEFA_THREADS=1, twice:

- the shipped build (build-bench/ by default: link-time and profile-guided
  optimisation, as bench/run.py builds it) for the totals;
- the same build without link-time optimisation (build-profile/ by default,
  -DZEFA_LTO=OFF), whose functions stay apart enough for the costs to be
  charged to phases.  It runs a few percent more instructions; the phase
  table gives its counts, and each phase's share of them is what the
  shipped total is split by in the last column.

Text building is broken down by the phase whose strings the library's
code (allocation, copies, the string members) served, and the project's
own text helpers (cat, append_joined, the case conversions of new texts).

The tokens are those the parser receives (the token filter's output, the
end of input included), as zefa-tokens lists them.

How the instructions are charged to phases.  Every cost line callgrind
records has the compiled function it ran in and the source position
(file and line) of the code, also for code inlined from elsewhere.  A line
in one of the project's sources is charged by PHASE_RULES below: by its
source file and, for files that hold several phases, by the function whose
definition encloses the line in the source.  Code from the C++ library's
headers inlined into a project function, and the library functions called
(malloc, free, memcpy, the string members), are charged to the caller: to
"text building" when the caller is the scanner, the filter, the parse loop
or an action (their texts are all std::string), otherwise to the caller's
phase (the output buffer's copies are output, the input buffer's are
reading).  A called library function is charged by the calls that reach
it, in proportion to their inclusive costs.  Instructions the kernel runs
(the read and write system calls) are not counted."""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import run as bench_run  # noqa: E402  (the benchmark's input generator)

PROGRAMS = ["zefa-turbo", "zefa-vax", "zefa-std"]
DIALECT = {"zefa-turbo": "turbo", "zefa-vax": "vax", "zefa-std": "std"}

PHASES = ["reading", "scanning", "filter", "parse loop", "actions", "text building", "output",
          "side files", "start and end"]
# Library code run for these phases builds their std::string texts.
TEXT_USERS = {"scanning", "filter", "parse loop", "actions", "text building"}
# The breakdown of text building: the library's string work by the phase
# it was done for ("text building" itself: the project's text helpers'
# calls), the rest the text helpers' own code.
TEXT_FOR = "text for "

# (source file, function whose definition encloses the line or None for the
# whole file, phase), first match wins.  Files are matched by the end of
# their path; the functions are found in the source as definitions that
# begin in the first column and end at the next line holding only "}"
# (":body": without those two lines).
PHASE_RULES = [
    ("src/scanner/scanner.cpp", "read_source", "reading"),
    ("src/scanner/scanner.cpp", "grow_buffer", "reading"),
    ("src/scanner/scanner.cpp", "take_block", "reading"),
    ("src/scanner/scanner.cpp", "fill", "reading"),
    ("src/scanner/scanner.cpp", "start", "reading"),
    # next_token's own lines are the filter's common path (next_piece, the
    # scanning, is inlined into it but keeps its own lines); its first and
    # last lines, the call's entry and exit, count as scanning.
    ("src/scanner/scanner.cpp", "next_token:body", "filter"),
    ("src/scanner/scanner.cpp", None, "scanning"),
    ("src/scanner/keyword_lookup.h", None, "scanning"),
    ("src/scanner/keyword_lists.h", None, "scanning"),
    ("src/scanner/token_filter.cpp", None, "filter"),
    # Inline queries of the scanner's state made by the parse loop.
    ("src/scanner/scanner.h", None, "parse loop"),
    ("src/parser/parse_loop.h", None, "parse loop"),
    ("src/parser/grammar_tables.h", None, "parse loop"),
    ("src/parser/parse_state.h", None, "parse loop"),
    ("src/parser/parse_driver.cpp", None, "parse loop"),
    ("src/core/text.h", None, "text building"),
    ("src/parser/actions.h", "cat", "text building"),
    ("src/parser/actions.h", "append_joined", "text building"),
    ("src/parser/actions.h", "keyword_text", "text building"),
    ("src/parser/actions.h", "identifier_text", "text building"),
    ("src/output/writer.cpp", "convert_case", "text building"),
    ("src/output/writer.cpp", "case_copy", "text building"),
    ("src/output/writer.cpp", "convert_keyword_case", "text building"),
    ("src/output/writer.cpp", "convert_identifier_case", "text building"),
    ("src/output/writer.cpp", "upper_copy", "text building"),
    ("src/output/writer.cpp", "lower_copy", "text building"),
    ("src/output/comments.cpp", "reset_comments", "actions"),
    ("src/output/comments.cpp", "add_comment", "actions"),
    ("src/output/comments.cpp", "append_comment", "actions"),
    ("src/output/comments.h", None, "actions"),
    ("src/output/comments.cpp", None, "output"),
    ("src/output/writer.cpp", None, "output"),
    ("src/output/writer.h", None, "output"),
    ("src/core/stream.cpp", None, "output"),
    ("src/core/stream.h", None, "output"),
    ("src/core/comment_buffer.cpp", None, "actions"),
    ("src/core/comment_buffer.h", None, "actions"),
    ("src/output/side_files.cpp", None, "side files"),
    ("src/output/side_files.h", None, "side files"),
    ("src/parser/", None, "actions"),
    ("generated/grammar_", None, "actions"),
    ("src/driver/", None, "start and end"),
    ("src/", None, "start and end"),
]
# Code of the generated grammar compiled into the parse loop's function
# (its tables) is the parse loop's, not an action's.
PARSE_FUNCTION = re.compile(r"(^|::)(parse|run_parser)(\(|<)")


def function_ranges(path, names):
    """{name: (first line, last line)} of the definitions in a source file."""
    ranges = {}
    try:
        with open(path) as f:
            lines = f.read().split("\n")
    except OSError:
        return ranges
    for name in names:
        function, _, part = name.partition(":")
        pattern = re.compile(r"^[A-Za-z\[].*\b%s\(" % re.escape(function))
        for i, line in enumerate(lines):
            if pattern.match(line) and not line.rstrip().endswith(";"):
                for j in range(i, len(lines)):
                    if lines[j] == "}":
                        ranges[name] = (i + 2, j) if part == "body" else (i + 1, j + 1)
                        break
                break
    return ranges


class Classifier:
    """The phase of a project source line, or None for library code."""

    def __init__(self):
        self.cache = {}
        self.ranges = {}

    def rules_for(self, path):
        if path not in self.cache:
            rules = []
            normalized = path.replace("\\", "/")
            for suffix, function, phase in PHASE_RULES:
                if suffix in normalized and (normalized.startswith(ROOT) or
                                             "/generated/" in normalized):
                    rules.append((function, phase))
            names = [f for f, _ in rules if f]
            self.ranges[path] = function_ranges(path, names) if names else {}
            self.cache[path] = rules
        return self.cache[path]

    def phase(self, path, line, compiled_function):
        rules = self.rules_for(path)
        if not rules:
            return None
        if "/generated/grammar_" in path and PARSE_FUNCTION.search(compiled_function):
            return "parse loop"
        for function, phase in rules:
            if function is None:
                return phase
            span = self.ranges[path].get(function)
            if span and span[0] <= line <= span[1]:
                return phase
        return None


def read_profile(path):
    """Self costs [(function, file, line, Ir)], calls [(caller, file, line,
    callee, inclusive Ir)] and the total, from a callgrind output file
    written with --compress-pos=no."""
    names = {"file": {}, "function": {}}  # callgrind numbers each kind apart
    costs = collections.Counter()
    calls = collections.Counter()
    function = file = file_of_function = callee = None
    in_call = False
    total = 0

    def name(kind, value):
        m = re.match(r"\((\d+)\)(?: (.*))?$", value)
        if not m:
            return value
        if m.group(2) is not None:
            names[kind][m.group(1)] = m.group(2)
        return names[kind][m.group(1)]

    with open(path) as f:
        for line in f:
            if not line.strip() or line[0] == "#":
                continue
            if line[0].isdigit():
                fields = line.split()
                position = int(fields[0])
                cost = int(fields[1]) if len(fields) > 1 else 0
                if in_call:
                    calls[(function, file, position, callee)] += cost
                    in_call = False
                else:
                    costs[(function, file, position)] += cost
                continue
            key, _, value = line.rstrip("\n").partition("=")
            if key == "fl":
                file = file_of_function = name("file", value)
            elif key in ("fi", "fe"):
                file = name("file", value)
            elif key == "fn":
                function = name("function", value)
                file = file_of_function
            elif key in ("cfl", "cfi", "cfe"):
                name("file", value)
            elif key == "cfn":
                callee = name("function", value)
            elif key == "calls":
                in_call = True
            elif line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    return costs, calls, total


def phases_of(profile_path, classifier):
    """{phase: Ir} and the total of one callgrind profile."""
    costs, calls, total = read_profile(profile_path)
    line_phase = {}
    by_function = collections.defaultdict(collections.Counter)
    for (function, file, line), cost in costs.items():
        phase = classifier.phase(file, line, function)
        line_phase[(function, file, line)] = phase
        if phase:
            by_function[function][phase] += cost
    # The phase of a project function's inlined library code: the phase
    # most of its own lines have.
    main_phase = {f: c.most_common(1)[0][0] for f, c in by_function.items()}
    incoming = collections.defaultdict(list)
    for (caller, file, line, callee), cost in calls.items():
        incoming[callee].append((caller, file, line, cost))

    shares = {}

    def context(function, file, line, seen):
        """{phase: fraction} of the code at a position of a function."""
        phase = classifier.phase(file, line, function)
        if phase:
            return {phase: 1.0}
        if function in main_phase:
            return {main_phase[function]: 1.0}
        return library_shares(function, seen)

    def library_shares(function, seen):
        """{phase: fraction} of a library function's cost, by its callers."""
        if function in shares:
            return shares[function]
        if function in seen:
            return {}
        seen = seen | {function}
        mix = collections.Counter()
        for caller, file, line, cost in incoming.get(function, []):
            for phase, fraction in context(caller, file, line, seen).items():
                mix[phase] += cost * fraction
        weight = sum(mix.values())
        result = {p: v / weight for p, v in mix.items()} if weight else {"start and end": 1.0}
        shares[function] = result
        return result

    totals = collections.Counter()
    for (function, file, line), cost in costs.items():
        phase = line_phase[(function, file, line)]
        if phase:
            totals[phase] += cost
            continue
        for caller_phase, fraction in context(function, file, line, frozenset()).items():
            if caller_phase in TEXT_USERS:
                totals["text building"] += cost * fraction
                # Where the library's text work was done, for the breakdown.
                totals[TEXT_FOR + caller_phase] += cost * fraction
            else:
                totals[caller_phase] += cost * fraction
    return totals, total


def callgrind(program, source, scratch):
    """Runs a program under callgrind; the path of its profile, named by the
    build, the program and the input."""
    build_name = os.path.basename(os.path.dirname(program))
    input_name = os.path.splitext(os.path.basename(source))[0]
    profile = os.path.join(scratch, "callgrind-%s-%s-%s.out" % (
        build_name, os.path.basename(program), input_name))
    output = os.path.join(scratch, "out.pas")
    environment = dict(os.environ, ZEFA_THREADS="1")
    subprocess.run(["valgrind", "--tool=callgrind", "--compress-pos=no",
                    "--callgrind-out-file=" + profile, program, source, output],
                   check=True, env=environment, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return profile


def count_tokens(tokens_program, dialect, source):
    listing = subprocess.run([tokens_program, dialect, source], check=True,
                             stdout=subprocess.PIPE).stdout
    return listing.count(b"\n")


def build(build_dir, extra):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DZEFA_TESTS=OFF"] +
                       extra, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j8", "--target"] + PROGRAMS + ["zefa-tokens"],
                   check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"),
                        help="the shipped build (default: build-bench/)")
    parser.add_argument("--profile-build", default=os.path.join(ROOT, "build-profile"),
                        help="the build without link-time optimisation (default: build-profile/)")
    parser.add_argument("--no-build", action="store_true", help="use the builds as they are")
    parser.add_argument("--sizes", default="1M,10M", help="input sizes (default 1M,10M)")
    parser.add_argument("--programs", default=",".join(PROGRAMS))
    parser.add_argument("--keep", help="keep the inputs and profiles in this directory")
    args = parser.parse_args()
    shipped = os.path.abspath(args.build)
    profiled = os.path.abspath(args.profile_build)
    if not args.no_build:
        build(shipped, [])
        build(profiled, ["-DZEFA_LTO=OFF"])
    programs = [p.strip() for p in args.programs.split(",") if p.strip()]
    sizes = [s.strip() for s in args.sizes.split(",") if s.strip()]
    scratch = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="zefa-phases-")
    os.makedirs(scratch, exist_ok=True)
    classifier = Classifier()
    summary = collections.defaultdict(lambda: [0, 0, 0, 0])  # program: Ir, attributed Ir, bytes, tokens
    summary_phases = collections.defaultdict(collections.Counter)
    try:
        for size in sizes:
            source = os.path.join(scratch, "input-%s.pas" % size)
            if size == "20L":
                with open(source, "w") as f:
                    f.write(bench_run.SMALL)
            else:
                bench_run.make_program(bench_run.parse_size(size), source)
            length = os.path.getsize(source)
            for program in programs:
                tokens = count_tokens(os.path.join(shipped, "zefa-tokens"), DIALECT[program], source)
                shipped_total = read_profile(callgrind(os.path.join(shipped, program), source,
                                                       scratch))[2]
                phases, profiled_total = phases_of(
                    callgrind(os.path.join(profiled, program), source, scratch), classifier)
                summary[program][0] += shipped_total
                summary[program][1] += profiled_total
                summary[program][2] += length
                summary[program][3] += tokens
                summary_phases[program].update(phases)
                print("%s, %s input: %d bytes, %d tokens (%.3f a byte)" % (
                    program, size, length, tokens, tokens / length))
                print_table(phases, profiled_total, shipped_total, length, tokens)
                sys.stdout.flush()
        if len(sizes) > 1:
            for program in programs:
                shipped_total, profiled_total, length, tokens = summary[program]
                print("%s, %s inputs together: %d bytes, %d tokens" % (
                    program, " and ".join(sizes), length, tokens))
                print_table(summary_phases[program], profiled_total, shipped_total, length, tokens)
    finally:
        if not args.keep:
            for name in os.listdir(scratch):
                os.remove(os.path.join(scratch, name))
            os.rmdir(scratch)


def print_table(phases, profiled_total, shipped_total, length, tokens):
    print("  %-14s %12s %8s %9s %7s %10s" % ("phase", "Ir", "/byte", "/token", "share",
                                              "shipped/token"))
    for phase in PHASES:
        ir = phases.get(phase, 0)
        share = ir / profiled_total
        print("  %-14s %12d %8.1f %9.1f %6.1f%% %10.1f" % (
            phase, ir, ir / length, ir / tokens, 100 * share, shipped_total * share / tokens))
        if phase == "text building":
            library = 0
            for user in ["scanning", "filter", "parse loop", "actions", "text building"]:
                part = phases.get(TEXT_FOR + user, 0)
                library += part
                label = "helpers' calls" if user == "text building" else "for " + user
                print("    %-16s %10d %8.1f %9.1f" % (label, part, part / length, part / tokens))
            own = ir - library
            print("    %-16s %10d %8.1f %9.1f" % ("helpers' code", own, own / length,
                                                    own / tokens))
    print("  %-14s %12d %8.1f %9.1f" % ("total, LTO off", profiled_total, profiled_total / length,
                                         profiled_total / tokens))
    print("  %-14s %12d %8.1f %9.1f" % ("total, shipped", shipped_total, shipped_total / length,
                                         shipped_total / tokens))
    print()


if __name__ == "__main__":
    main()

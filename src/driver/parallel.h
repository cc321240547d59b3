// Formatting a large source in parts at once.  A splitter finds the lines
// that begin with PROCEDURE or FUNCTION, a chunk of source apart; other
// threads format each part from such a line on, starting from the state the
// run had at the first of them.  The run itself formats from the start, and
// whenever it stops before the token at the start of a part that was
// formatted ahead, in exactly the state that part assumed, it takes over
// that part's output and its final state and goes on from the part's end.
// Where the states differ, the run formats the part itself, so the result is
// always byte for byte what one thread would produce.
//
// A part holds its text until the run takes it over, and a short part of a
// hostile source can mean gigabytes of text (deep indentation, a syntax error
// report per token); so what the parts may collect is bounded, and a part
// that would collect more is left to the run, which writes as it goes.  The
// parts held at once are bounded too, whatever the number of threads.
#pragma once

#include "parser/parse_state.h"

#include <cstddef>

namespace zefa {

struct Run;

struct ParallelSettings {
    // Threads besides the run's, at most 16; -1: one less than the machine
    // has, at most 8.
    int workers = -1;
    std::size_t chunk_bytes = 0;     // least distance between part starts; 0: the default
    std::size_t min_input_bytes = 0; // smaller sources are parsed in one thread; 0: the default
    // Longer parts are left to the run, which writes as it goes, so that the
    // parts held at once stay small; 0: the default (twice the chunk, at
    // least 256 KB).
    std::size_t max_part_bytes = 0;
    // The most a part may collect (its output, console and side-file text
    // together) before it stops and is left to the run; 0: the default
    // (512 KB).  All parts held at once may collect eight times as much.
    std::size_t part_budget_bytes = 0;
    // For tests: the run waits for each part to be formatted ahead instead of
    // formatting it itself, so that what is taken over does not depend on
    // timing.
    bool wait_for_parts = false;
};

// What a parallel parse did, for tests and measurements.
struct ParallelStats {
    int parts_started = 0; // parts that other threads formatted ahead
    int parts_taken = 0;   // parts whose output the run took over
};

// The threads besides the run's that format parts with these settings.
int part_worker_count(const ParallelSettings& settings);

// Whether a source of `size` bytes is worth formatting in parts.
bool use_parallel_parse(const ParallelSettings& settings, std::size_t size);

// Parses the run's source (of `size` bytes) as parse_program does,
// formatting parts ahead in other threads; the source must be in memory or
// a regular file.
ParseResult parse_in_parallel(Run& r, std::size_t size, const ParallelSettings& settings,
                              ParallelStats* stats);

} // namespace zefa

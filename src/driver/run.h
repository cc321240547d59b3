// Executing a run: from its arguments to its exit status.
#pragma once

#include "core/run.h"
#include "driver/parallel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefa {

// How a run is started: the arguments after the program name, where relative
// names resolve, and optionally the console captured in a string.
struct RunRequest {
    std::vector<std::string> args;
    std::string base_dir;
    std::string* console_capture = nullptr; // null: standard error
    // For in-process runs: the source bytes (the first argument only names
    // it) and the formatted program collected in a string.
    const std::string* input_data = nullptr;
    std::string* output_capture = nullptr;
    // The listing and documentation text collected in strings instead of
    // ZEFA.LIS and ZEFA.DOC (a caller that writes them itself); they stay
    // empty when the options ask for no such file.
    std::string* listing_capture = nullptr;
    std::string* doc_capture = nullptr;
    // False: the options start from the defaults without the control file
    // (a caller that looks up and applies the directive words itself).
    bool read_control_file = true;
    // How a large source is formatted in parts at once, and what came of it.
    ParallelSettings parallel;
    ParallelStats* parallel_stats = nullptr;
    // ZEFA_THREADS as the environment holds it, when it is set: a value that
    // is no thread count draws a warning (`parallel` is set apart from it).
    std::optional<std::string> threads_variable;
    // Extended Turbo: the conditionals to keep as written (source offsets of
    // their opening directives, in order; formatted in one thread), and
    // where to report the one whose first alternative held the first syntax
    // error (no_source_offset: none did).
    std::vector<std::uint64_t> verbatim_conditionals;
    std::uint64_t* conditional_at_first_error = nullptr;
};

// Executes one whole run and returns its exit status.
int run_zefa(const DialectDef& dialect, const RunRequest& request);

// The other threads a ZEFA_THREADS value (the total, 1 to 64) allows; none
// for any other text, which leaves the default (as many as pay).
std::optional<int> threads_setting(std::string_view text);
// The warning line for a ZEFA_THREADS value that threads_setting refuses.
std::string threads_warning(std::string_view text);

// The body of the three programs' main().
int zefa_main(const DialectDef& dialect, int argc, char** argv);

} // namespace zefa

// Formatting one source text in memory, checked so that a result is only
// ever offered when it holds the same program and is stable.
#pragma once

#include "driver/run.h"

#include <functional>
#include <string>
#include <vector>

namespace zefa::frontend {

// A message about a place in a source.
struct Diagnostic {
    long line = 1;
    long column = 1;
    std::string severity; // "error", "warning", "internal error"
    std::string message;
    bool operator==(const Diagnostic&) const = default;
};

enum class Outcome {
    unchanged,      // the source is formatted already
    formatted,      // `output` differs from the source
    syntax_error,   // the source did not parse without an error
    internal_error, // the formatted text failed a check: a bug
};

struct FormatSettings {
    const DialectDef* dialect = nullptr;
    // Directive words, applied in order after the defaults.
    std::vector<std::string> directives;
    // Threads besides the run's that may format parts of a large source at
    // once: 0 in a batch, where every thread formats files of its own.
    int part_workers = 0;
    // Collect the listing and documentation text that DEFINITION, CALLING
    // and DOCUMENT ask for, under a header naming `name`; otherwise those
    // words are left out, so that no run writes a side file of its own.
    bool keep_side_files = false;
    std::string name = {};
    // Conditionals the formatter keeps as written (source offsets of their
    // opening directives, in order).
    std::vector<std::uint64_t> verbatim_conditionals = {};
};

struct FormatResult {
    Outcome outcome = Outcome::unchanged;
    std::string output;                  // with `formatted` (and `unchanged`)
    std::vector<Diagnostic> diagnostics; // errors, translation warnings
    std::string report;                  // the formatter's own messages, banner left out
    // With keep_side_files: the text the dialect programs write to ZEFA.LIS
    // and ZEFA.DOC for this source, header line included; empty when the
    // words ask for none.
    std::string listing;
    std::string documentation;
};

// The side files a list of directive words asks for (the last of a word and
// its NO form decides).
struct SideFileWords {
    bool listing = false;       // DEFINITION or CALLING: ZEFA.LIS
    bool documentation = false; // DOCUMENT: ZEFA.DOC
    bool any() const { return listing || documentation; }
    bool operator==(const SideFileWords&) const = default;
};
SideFileWords side_files_asked(const std::vector<std::string>& directives);

// Formats `source`.
FormatResult format_source(const std::string& source, const FormatSettings& settings);

// What one formatter run in memory gives.
struct FormatterRun {
    int status = 0;
    std::string output;
    std::string console; // banner left out
    std::string listing;
    std::string documentation;
    // The conditional whose first alternative held the first syntax error
    // (the offset of its opening directive), if one did.
    std::uint64_t conditional_at_first_error = no_source_offset;
};

// One formatter run on `text`; with `side_files`, the listing and
// documentation text is collected too (the run itself never writes a side
// file: one run per file would overwrite ZEFA.LIS and ZEFA.DOC in the
// current directory).
FormatterRun run_formatter(const std::string& text, const FormatSettings& settings,
                           bool side_files);

// format_source with another formatter in place of run_formatter: called on
// the source, then on the result for the second pass.  The checks of a
// result are tested with formatters that give wrong ones.
using Formatter = std::function<FormatterRun(const std::string& text,
                                             const FormatSettings& settings, bool side_files)>;
FormatResult format_source(const std::string& source, const FormatSettings& settings,
                           const Formatter& formatter);

} // namespace zefa::frontend

#include "frontend/format_source.h"

#include "driver/options.h"
#include "driver/parallel.h"
#include "frontend/source_check.h"
#include "output/writer.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <future>
#include <optional>
#include <string_view>

namespace zefa::frontend {

namespace {

constexpr std::string_view banner = "ZEFA version 2.5\n";

bool writes_side_file(std::string_view word) {
    const std::string upper = upper_copy(word);
    return upper == "DOCUMENT" || upper == "DEFINITION" || upper == "CALLING";
}

} // namespace

FormatterRun run_formatter(const std::string& source, const FormatSettings& settings,
                           bool side_files) {
    RunRequest request;
    // The first argument only names the source, in the side files' header.
    request.args = {side_files ? settings.name : "-", "-"};
    for (const std::string& word : settings.directives)
        if (side_files || !writes_side_file(word))
            request.args.push_back(word);
    request.read_control_file = false;
    FormatterRun run;
    if (side_files) {
        request.listing_capture = &run.listing;
        request.doc_capture = &run.documentation;
    }
    request.input_data = &source;
    // The output is about the source's size: room for it at once spares the
    // copies of a text that grows by doubling.
    run.output.reserve(source.size() + source.size() / 8 + 4096);
    request.output_capture = &run.output;
    request.console_capture = &run.console;
    request.parallel.workers = settings.part_workers;
    request.verbatim_conditionals = settings.verbatim_conditionals;
    request.conditional_at_first_error = &run.conditional_at_first_error;
    run.status = run_zefa(*settings.dialect, request);
    if (run.console.starts_with(banner))
        run.console.erase(0, banner.size());
    return run;
}

namespace {

long number_after(std::string_view text, std::string_view marker) {
    std::size_t at = text.rfind(marker);
    if (at == std::string_view::npos)
        return 1;
    long value = 1;
    const char* begin = text.data() + at + marker.size();
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

// The lines of a text, none after its final line feed.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines = split_lines(text);
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

// The column of a syntax error: where the caret stands under the line as
// far as read, or, for a report that shows only the end of a long line,
// where that end is found in the source line.
long error_column(std::string_view shown, std::string_view caret_line,
                  const std::vector<std::string_view>& source_lines, long line) {
    const long caret = static_cast<long>(caret_line.find('^'));
    if (!shown.starts_with("...") || line < 1 ||
        static_cast<std::size_t>(line) > source_lines.size())
        return caret + 1;
    std::string_view tail = shown.substr(3);
    std::size_t at = source_lines[static_cast<std::size_t>(line - 1)].find(tail);
    return at == std::string_view::npos ? caret + 1 : static_cast<long>(at + tail.size());
}

// The formatter's messages as diagnostics; true when any is an error.
bool read_messages(const std::string& console, const std::string& source,
                   std::vector<Diagnostic>& diagnostics) {
    const std::vector<std::string_view> lines = lines_of(console);
    std::vector<std::string_view> source_lines;
    bool error = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        Diagnostic d;
        if (line == "ERROR: Parser error" && i + 2 < lines.size()) {
            std::string_view caret_line = lines[i + 2];
            std::size_t caret = caret_line.find('^');
            std::string_view message = caret_line.substr(caret + 1);
            d.line = number_after(message, " in line ");
            message = message.substr(0, message.rfind(" in line "));
            if (source_lines.empty())
                source_lines = lines_of(source);
            d.column = error_column(lines[i + 1], caret_line, source_lines, d.line);
            d.severity = "error";
            d.message = std::string(message);
            i += 2;
            error = true;
        } else if (line.starts_with("ERROR: Lexical error in line ")) {
            d.line = number_after(line, " in line ");
            d.severity = "error";
            d.message = "lexical error";
            error = true;
        } else if (line.starts_with("NOTE: ") && line.find(" in line ") != std::string_view::npos) {
            // What the error before it stands in: at its place.
            d.line = number_after(line, " in line ");
            if (!diagnostics.empty() && diagnostics.back().line == d.line)
                d.column = diagnostics.back().column;
            d.severity = "note";
            d.message = std::string(line.substr(6, line.rfind(" in line ") - 6));
        } else if (line.starts_with("\"") &&
                   line.find("\" can not be translated in line ") != std::string_view::npos) {
            d.line = number_after(line, " in line ");
            d.severity = "warning";
            d.message = std::string(line.substr(0, line.rfind(" in line ")));
        } else {
            d.severity = "error";
            d.message = std::string(line);
            error = true;
        }
        diagnostics.push_back(std::move(d));
    }
    return error;
}

// A conditional whose first alternative is no Pascal where it stands (text
// for another tool, fields of a record written elsewhere) is kept as written
// from its opening directive on, as the alternatives after the first are:
// the formatter runs again so, once for each such conditional that holds
// the first syntax error.
FormatterRun run_keeping_conditionals(const Formatter& formatter, const std::string& text,
                                      FormatSettings settings, bool side_files) {
    FormatterRun run = formatter(text, settings, side_files);
    for (int kept = 0;
         kept < most_verbatim_conditionals && run.conditional_at_first_error != no_source_offset;
         ++kept) {
        if (!add_verbatim_conditional(settings.verbatim_conditionals,
                                      run.conditional_at_first_error))
            break;
        run = formatter(text, settings, side_files);
    }
    return run;
}

// The first line (from 1) where two texts differ.
long first_differing_line(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    std::size_t i = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<long>(n), b.begin()).first - a.begin());
    return line_of_offset(a, i);
}

// The options the dialect program formats with: the directive words, in
// order, over the defaults.
FormatOptions options_of(const std::vector<std::string>& directives) {
    FormatOptions options;
    for (const std::string& word : directives)
        apply_directive(options, word);
    return options;
}

FormatResult internal_error(long line, std::string what) {
    FormatResult result;
    result.outcome = Outcome::internal_error;
    result.diagnostics.push_back(
        {line, 1, "internal error",
         what + "; the file is left untouched. This is a bug in zefa: please report it "
                "with this file"});
    return result;
}

} // namespace

SideFileWords side_files_asked(const std::vector<std::string>& directives) {
    const FormatOptions options = options_of(directives);
    return {.listing = options.list_definitions || options.list_calls,
            .documentation = options.document};
}

FormatResult format_source(const std::string& source, const FormatSettings& settings) {
    return format_source(source, settings, run_formatter);
}

FormatResult format_source(const std::string& source, const FormatSettings& settings,
                           const Formatter& formatter) {
    FormatResult result;
    const DialectDef& dialect = *settings.dialect;
    const FormatOptions formatting = options_of(settings.directives);
    NormalFormOptions options;
    options.force_markers = formatting.force_comments;
    // A source large enough to be formatted in parts is checked beside the
    // parts: its tokens are read while it is formatted, and the formatted
    // text's while that is formatted again.  (In a batch every thread has a
    // file of its own, and all runs one after another.)
    const bool checks_beside =
        use_parallel_parse({.workers = settings.part_workers}, source.size());
    // Such a text's tokens are read in parts too, by half as many threads as
    // format its parts: the formatting runs beside them are the longer way.
    if (checks_beside)
        options.threads =
            std::max(2, (part_worker_count({.workers = settings.part_workers}) + 1) / 2);
    // A source that does not parse, or is formatted already, needs no check:
    // the reading ahead stops when this returns.
    std::atomic<bool> source_form_unwanted{false};
    std::future<NormalForm> source_form_ahead;
    if (checks_beside) {
        NormalFormOptions ahead = options;
        ahead.stop = &source_form_unwanted;
        source_form_ahead = std::async(std::launch::async,
                                       [&, ahead] { return normal_form(dialect, source, ahead); });
    }
    struct StopOnReturn {
        std::atomic<bool>& flag;
        ~StopOnReturn() { flag = true; }
    } stop_reading_ahead{source_form_unwanted};
    FormatterRun first =
        run_keeping_conditionals(formatter, source, settings, settings.keep_side_files);
    result.report = first.console;
    bool error = read_messages(first.console, source, result.diagnostics);
    if (error || first.status != 0) {
        if (!error)
            result.diagnostics.push_back({1, 1, "error", "the source was not accepted"});
        result.outcome = Outcome::syntax_error;
        return result;
    }
    // A source the formatter gives back unchanged is formatted already: the
    // checks below would compare it with itself, and formatting it again is
    // this same run.
    result.listing = std::move(first.listing);
    result.documentation = std::move(first.documentation);
    if (first.output == source) {
        result.outcome = Outcome::unchanged;
        result.output = std::move(first.output);
        return result;
    }

    // The second pass formats the text as the first gave it unless comments
    // are put back or aligned, which is known once its tokens are read.
    std::future<FormatterRun> second_ahead;
    if (checks_beside && !formatting.translate)
        second_ahead = std::async(std::launch::async, [&] {
            return run_keeping_conditionals(formatter, first.output, settings, false);
        });
    std::future<NormalForm> first_form_ahead;
    if (checks_beside)
        first_form_ahead = std::async(std::launch::async,
                                      [&] { return normal_form(dialect, first.output, options); });
    const NormalForm source_form =
        checks_beside ? source_form_ahead.get() : normal_form(dialect, source, options);
    NormalForm first_form =
        checks_beside ? first_form_ahead.get() : normal_form(dialect, first.output, options);
    // Taken before first.output changes below.
    std::optional<FormatterRun> second_formatted;
    if (second_ahead.valid())
        second_formatted = second_ahead.get();
    // The source as the scanner read it, for the columns of its comments.
    const std::string source_without_returns =
        source.find("\r\n") == std::string::npos ? std::string() : without_carriage_returns(source);
    const std::string_view scanned_source =
        source_without_returns.empty() ? std::string_view(source) : source_without_returns;
    // Comments held past other tokens go back between the tokens they stood
    // between, so that a compiler directive reads the same code.
    const bool comments_put_back =
        !formatting.translate && moved_directive(source_form, first_form) != 0;
    if (comments_put_back) {
        second_formatted.reset();
        first.output = put_comments_back(dialect, scanned_source, first.output, options);
        first_form = normal_form(dialect, first.output, options);
    }
    // Only blanks inside comments change: the normal form stays first_form's.
    std::string output =
        first_form.multi_line_comments.empty()
            ? std::move(first.output)
            : align_comment_continuations(scanned_source, source_form, first.output, first_form);
    // What the second pass formatted ahead is of no use for another text.
    if (!first_form.multi_line_comments.empty() && output != first.output)
        second_formatted.reset();
    // Only the letter case of names changes: the normal form stays the same.
    if (!formatting.translate)
        keep_external_names(dialect, scanned_source, source_form, output, options);

    // TRANSLATE rewrites the program into the other dialect's forms on
    // purpose: its tokens differ and the other dialect's grammar reads it, so
    // neither check applies; it is written only when it parsed without error.
    if (formatting.translate) {
        result.outcome = output == source ? Outcome::unchanged : Outcome::formatted;
        result.output = std::move(output);
        return result;
    }

    // The same program, token for token.
    const long line = first_form.scan_error ? 1 : first_difference(source_form, first_form);
    if (first_form.scan_error || line != 0) {
        FormatResult failed = internal_error(
            line == 0 ? 1 : line,
            "the formatted text would not hold the same tokens (first difference in this line)");
        failed.diagnostics.insert(failed.diagnostics.begin(), result.diagnostics.begin(),
                                  result.diagnostics.end());
        return failed;
    }

    // A compiler directive where the grammar takes no comment is held to the
    // next place that prints comments; moved among the tokens it would change
    // what the compiler reads, so such a source is not formatted.
    if (const long moved = moved_directive(source_form, first_form); moved != 0) {
        result.diagnostics.push_back(
            {moved, 1, "error",
             "a compiler directive here cannot be kept in its place among the tokens; the file "
             "is left untouched"});
        result.outcome = Outcome::syntax_error;
        return result;
    }

    // What the formatter does not read is not kept: worth a word.
    if (const long after_end = text_after_program(source_form, first_form); after_end != 0)
        result.diagnostics.push_back(
            {after_end, 1, "warning", "the text after the program's final full stop is not kept"});
    if (std::size_t mark = source.find('\x1a');
        mark != std::string::npos &&
        source.find_first_not_of(" \t\r\n\x1a", mark) != std::string::npos)
        result.diagnostics.push_back({line_of_offset(source, mark), 1, "warning",
                                      "the text after the end-of-file mark (Ctrl-Z) is not kept"});

    // Formatting again must change nothing.  A comment held past other
    // tokens, or put back, may stand where the grammar takes it on the next
    // pass, which lays it out in its own way: such a text settles with one
    // more pass, its tokens and directives checked again.
    for (int pass = 0;; ++pass) {
        FormatterRun second = pass == 0 && second_formatted
                                  ? std::move(*second_formatted)
                                  : run_keeping_conditionals(formatter, output, settings, false);
        std::vector<Diagnostic> ignored;
        if (read_messages(second.console, output, ignored) || second.status != 0)
            return internal_error(ignored.empty() ? 1 : ignored.front().line,
                                  "the formatted text does not format again without an error "
                                  "(line of the formatted text)");
        std::string again = std::move(second.output);
        if (comments_put_back)
            again = put_comments_back(dialect, output, again, options);
        if (!first_form.multi_line_comments.empty())
            again = align_comment_continuations(output, normal_form(dialect, output, options),
                                                again, normal_form(dialect, again, options));
        keep_external_names(dialect, output, first_form, again, options);
        if (again == output)
            break;
        NormalForm again_form;
        if (pass == 0)
            again_form = normal_form(dialect, again, options);
        if (pass > 0 || again_form.scan_error || first_difference(source_form, again_form) != 0 ||
            moved_directive(source_form, again_form) != 0)
            return internal_error(first_differing_line(output, again),
                                  "formatting the formatted text again changes it (line of the "
                                  "formatted text)");
        output = std::move(again);
        first_form = std::move(again_form);
    }

    result.outcome = output == source ? Outcome::unchanged : Outcome::formatted;
    result.output = std::move(output);
    return result;
}

} // namespace zefa::frontend

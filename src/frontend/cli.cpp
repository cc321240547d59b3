#include "frontend/cli.h"

#include "driver/options.h"
#include "frontend/dialects.h"
#include "frontend/diff.h"
#include "frontend/walk.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace zefa::frontend {

namespace {

constexpr std::string_view version_text = "zefa 2.5\n";

// Options that take a value, in both forms: "--name VALUE" and "--name=VALUE".
const std::set<std::string> valued_options = {
    "--dialect",    "--color",   "--stdin-filepath", "--jobs",
    "--files-from", "--exclude", "--error-format",   "--print-config",
};

bool parse_jobs(std::string_view text, int& jobs) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    return error == std::errc() && end == text.data() + text.size() && jobs >= 1 && jobs <= 1024;
}

void apply_option(Invocation& call, const std::string& name, const std::string& value) {
    if (name == "--dialect") {
        if (dialect_named(value) == nullptr)
            call.usage_error = "unknown dialect '" + value + "' (use vax, turbo or std)";
        call.dialect = value;
    } else if (name == "--color") {
        if (value != "auto" && value != "always" && value != "never")
            call.usage_error = "--color takes auto, always or never, not '" + value + "'";
        call.color = value;
    } else if (name == "--stdin-filepath") {
        call.stdin_filepath = value;
    } else if (name == "--jobs") {
        if (!parse_jobs(value, call.jobs))
            call.usage_error = "--jobs takes a number from 1 to 1024, not '" + value + "'";
    } else if (name == "--files-from") {
        call.files_from = value;
    } else if (name == "--exclude") {
        call.excludes.push_back(value);
    } else if (name == "--error-format") {
        if (value == "report")
            call.error_format = ErrorFormat::dialect_report;
        else if (value == "lines")
            call.error_format = ErrorFormat::lines;
        else
            call.usage_error = "--error-format takes lines or report, not '" + value + "'";
    } else if (name == "--print-config") {
        call.print_config = value;
    }
}

std::vector<std::string> read_list(std::istream& in, bool nul_separated) {
    std::vector<std::string> paths;
    std::string entry;
    while (std::getline(in, entry, nul_separated ? '\0' : '\n'))
        if (!entry.empty())
            paths.push_back(entry);
    return paths;
}

struct Resolved {
    FormatSettings settings;
    std::string setup_error;
    const ControlFile* control_file = nullptr;
};

Resolved resolve(ConfigFinder& finder, const std::string& path, const Invocation& call) {
    FileConfig config = config_for(finder, path, call.directives, call.dialect);
    Resolved resolved;
    resolved.control_file = config.control_file;
    resolved.settings.dialect = dialect_named(config.dialect);
    if (resolved.settings.dialect == nullptr)
        resolved.setup_error = "unknown dialect '" + config.dialect + "' set in " +
                               config.dialect_origin + " (use vax, turbo or std)";
    for (const ConfigWord& word : config.directives)
        resolved.settings.directives.push_back(word.word);
    return resolved;
}

// Warnings about a control file, once per file.
void warn_about(const ControlFile* file, std::set<const ControlFile*>& warned,
                const Console& console) {
    if (file == nullptr || !warned.insert(file).second)
        return;
    if (!file->read_error.empty())
        console.err(file->path + ":1:1: warning: cannot read: " + file->read_error + "\n");
    for (const ConfigWord& word : file->unknown)
        console.err(file->path + ":" + std::to_string(word.line) + ":" +
                    std::to_string(word.column) + ": warning: unknown directive '" + word.word +
                    "' ignored\n");
}

// The threads a run uses: --jobs, or one per core.
int jobs_of(const Invocation& call, const Environment& environment) {
    return call.jobs > 0 ? call.jobs : std::max(1, environment.cores);
}

// A side file this run writes that is also one of its sources (through a
// link too) would overwrite that source: the run is refused before any file
// is formatted.  Returns the message, or an empty string.
std::string side_file_among_sources(const std::vector<BatchFile>& files) {
    SideFileWords asked;
    for (const BatchFile& file : files)
        if (file.settings.keep_side_files) {
            const SideFileWords words = side_files_asked(file.settings.directives);
            asked.listing |= words.listing;
            asked.documentation |= words.documentation;
        }
    for (const char* name : {listing_file_name, documentation_file_name}) {
        const bool wanted = name == listing_file_name ? asked.listing : asked.documentation;
        struct stat side {};
        if (!wanted || ::stat(name, &side) != 0)
            continue;
        for (const BatchFile& file : files) {
            struct stat source {};
            if (::stat(file.path.c_str(), &source) == 0 && source.st_dev == side.st_dev &&
                source.st_ino == side.st_ino)
                return std::string("zefa: ") + name +
                       ":1:1: error: names the same file as the source " + file.path +
                       ", which writing it would overwrite; nothing was formatted\n";
        }
    }
    return {};
}

int format_stdin(const Invocation& call, const Environment& environment) {
    const Console& console = environment.console;
    const std::string name = call.stdin_filepath.empty() ? "-" : call.stdin_filepath;
    if (call.mode == Mode::write && environment.stdout_is_terminal) {
        console.err("zefa: " + name +
                    ":1:1: error: standard output is a terminal: redirect it to a file or a "
                    "pipe, or use --diff to see the changes\n");
        return 2;
    }
    ConfigFinder finder;
    Resolved resolved =
        resolve(finder, call.stdin_filepath.empty() ? "./-" : call.stdin_filepath, call);
    std::set<const ControlFile*> warned;
    warn_about(resolved.control_file, warned, console);
    std::string source;
    if (!environment.read_stdin(source)) {
        console.err(name + ":1:1: error: cannot read standard input\n");
        return 2;
    }
    // Whatever happens, a filter gives back a whole text: the source itself
    // when it cannot be formatted.
    auto give_back = [&](int status) {
        if (call.mode == Mode::write)
            console.out(source);
        return status;
    };
    if (!resolved.setup_error.empty()) {
        console.err(name + ":1:1: error: " + resolved.setup_error + "\n");
        return give_back(2);
    }
    if (source.find('\0') != std::string::npos) {
        console.err(name + ":1:1: error: holds a NUL byte: a binary file, left untouched\n");
        return give_back(2);
    }
    resolved.settings.part_workers = jobs_of(call, environment) - 1;
    FormatResult result = format_source(source, resolved.settings);
    console.err(file_messages(name, result, call.error_format));
    if (result.outcome == Outcome::syntax_error || result.outcome == Outcome::internal_error)
        return give_back(status_of(result.outcome, call.mode));
    switch (call.mode) {
    case Mode::write:
        console.out(result.output);
        break;
    case Mode::check:
        if (result.outcome == Outcome::formatted)
            console.out(name + ":" + std::to_string(first_changed_line(source, result.output)) +
                        ":1: would be reformatted\n");
        break;
    case Mode::diff:
        console.out(unified_diff(
            source, result.output, name,
            DiffStyle{.color = call.color == "always" ||
                               (call.color == "auto" && environment.stdout_is_terminal),
                      .context = 3}));
        break;
    }
    return status_of(result.outcome, call.mode);
}

} // namespace

Invocation parse_command_line(const std::vector<std::string>& args) {
    Invocation call;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
            std::string dialect;
            if (!options_ended && is_dialect_word(arg, dialect)) {
                apply_option(call, "--dialect", dialect);
            } else if (!options_ended && is_directive(arg)) {
                call.directives.push_back({arg, "command line", 0, 0});
            } else {
                call.paths.push_back(arg);
            }
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--check") {
            call.mode = Mode::check;
        } else if (arg == "--diff") {
            call.mode = Mode::diff;
        } else if (arg == "--quiet" || arg == "-q") {
            call.quiet = true;
        } else if (arg == "--verbose" || arg == "-v") {
            call.verbose = true;
        } else if (arg == "-0" || arg == "--null") {
            call.nul_separated = true;
        } else if (arg == "--help" || arg == "-h") {
            call.help = true;
        } else if (arg == "--version") {
            call.version = true;
        } else if (arg.starts_with("-j")) {
            std::string value = arg.size() > 2 ? arg.substr(2) : "";
            if (value.empty() && i + 1 < args.size())
                value = args[++i];
            apply_option(call, "--jobs", value);
        } else {
            std::size_t equals = arg.find('=');
            std::string name = arg.substr(0, equals);
            if (valued_options.count(name) == 0) {
                call.usage_error = "unknown option '" + arg + "'";
            } else if (equals != std::string::npos) {
                apply_option(call, name, arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                apply_option(call, name, args[++i]);
            } else {
                call.usage_error = "option '" + name + "' needs a value";
            }
        }
        if (!call.usage_error.empty())
            return call;
    }
    for (const std::string& path : call.paths)
        if (path == "-" && call.paths.size() > 1)
            call.usage_error = "'-' (standard input) must be the only path";
    return call;
}

int run_frontend(const std::vector<std::string>& args, const Environment& environment) {
    const Console& console = environment.console;
    Invocation call = parse_command_line(args);
    if (!call.usage_error.empty()) {
        console.err("zefa: " + call.usage_error + "\nTry 'zefa --help' for more information.\n");
        return 2;
    }
    if (call.help) {
        console.out(help_text);
        return 0;
    }
    if (call.version) {
        console.out(version_text);
        return 0;
    }
    if (!call.print_config.empty()) {
        ConfigFinder finder;
        FileConfig config = config_for(finder, call.print_config, call.directives, call.dialect);
        std::set<const ControlFile*> warned;
        warn_about(config.control_file, warned, console);
        console.out(describe_config(config));
        return 0;
    }
    const bool use_stdin =
        (call.paths.size() == 1 && call.paths[0] == "-") ||
        (call.paths.empty() && call.files_from.empty() && !environment.stdin_is_terminal);
    if (use_stdin)
        return format_stdin(call, environment);
    if (call.paths.empty() && call.files_from.empty()) {
        console.err("zefa: no paths given (and standard input is a terminal)\nTry 'zefa "
                    "--help' for more information.\n");
        return 2;
    }

    WalkRequest walk;
    walk.paths = call.paths;
    walk.excludes = call.excludes;
    int status = 0;
    if (!call.files_from.empty()) {
        std::vector<std::string> listed;
        if (call.files_from == "-") {
            std::string text;
            if (!environment.read_stdin(text)) {
                console.err("zefa: cannot read the list of files from standard input\n");
                return 2;
            }
            std::istringstream in(text);
            listed = read_list(in, call.nul_separated);
        } else {
            std::ifstream in(call.files_from, std::ios::binary);
            if (!in) {
                console.err("zefa: " + call.files_from +
                            ":1:1: error: cannot read the list of "
                            "files\n");
                return 2;
            }
            listed = read_list(in, call.nul_separated);
        }
        walk.paths.insert(walk.paths.end(), listed.begin(), listed.end());
    }
    WalkResult found = collect_files(walk);
    for (const WalkProblem& problem : found.problems) {
        console.err(problem.path + ":1:1: " + (problem.status == 0 ? "note: " : "error: ") +
                    problem.message + "\n");
        status = std::max(status, problem.status);
    }

    ConfigFinder finder;
    std::set<const ControlFile*> warned;
    std::vector<BatchFile> files;
    for (const std::string& path : found.files) {
        Resolved resolved = resolve(finder, path, call);
        warn_about(resolved.control_file, warned, console);
        // One file alone may use the other threads for its parts.
        if (found.files.size() == 1)
            resolved.settings.part_workers = jobs_of(call, environment) - 1;
        // Side files are an output like the formatted files: --check and
        // --diff write neither.
        if (call.mode == Mode::write && side_files_asked(resolved.settings.directives).any()) {
            resolved.settings.keep_side_files = true;
            resolved.settings.name = path;
        }
        files.push_back({path, std::move(resolved.settings), resolved.setup_error});
    }
    if (std::string clash = side_file_among_sources(files); !clash.empty()) {
        console.err(clash);
        return 2;
    }

    BatchOptions options;
    options.mode = call.mode;
    options.jobs = jobs_of(call, environment);
    options.quiet = call.quiet;
    options.verbose = call.verbose;
    options.error_format = call.error_format;
    options.color =
        call.color == "always" || (call.color == "auto" && environment.stdout_is_terminal);
    options.progress = !call.quiet && console.err_is_terminal;
    BatchSummary summary = run_batch(files, options, console);
    int unreadable_walk = 0;
    for (const WalkProblem& problem : found.problems)
        unreadable_walk += problem.status != 0;
    summary.unreadable += unreadable_walk;
    if (!call.quiet)
        console.err(summary_line(summary, call.mode));
    return std::max(status, summary.exit_status);
}

} // namespace zefa::frontend

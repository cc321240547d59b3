#include "driver/run.h"

#include "driver/options.h"
#include "parser/parse_driver.h"

#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zefa {

namespace {

constexpr const char* listing_name = "ZEFA.LIS";
constexpr const char* doc_name = "ZEFA.DOC";

int fail(Run& r, std::string_view message, std::string_view name = {}, std::string_view tail = {}) {
    r.console.write(message);
    r.console.write(name);
    r.console.write(tail);
    return 1;
}

// Creates (or truncates) a file for writing; -1 when that is impossible.
int create_file(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// True when path names the file already open as fd (through a link too).
bool is_same_file(const std::string& path, int fd) {
    struct stat path_stat {};
    struct stat fd_stat {};
    return fd >= 0 && ::stat(path.c_str(), &path_stat) == 0 && ::fstat(fd, &fd_stat) == 0 &&
           path_stat.st_dev == fd_stat.st_dev && path_stat.st_ino == fd_stat.st_ino;
}

// A side file that is the input cannot be created: creating it would
// truncate the source before it is read.  Nor can one that is the output
// file or the other side file: two writers on one file would overwrite each
// other.
bool open_side_file(Run& r, OutStream& stream, const char* name, const std::string& input_name,
                    int output_fd, std::string* capture) {
    if (capture != nullptr) {
        stream.attach_string(capture, name);
    } else {
        std::string path = r.path_of(name);
        if (is_same_file(path, r.input.fd) || is_same_file(path, output_fd) ||
            is_same_file(path, r.listing_file.fd()))
            return false;
        int fd = create_file(path);
        if (fd < 0)
            return false;
        stream.attach_fd(fd, name, true);
    }
    stream.write(">>>> ");
    stream.write(input_name);
    stream.write(" <<<<\n");
    return true;
}

// The start-up steps, the parse and its result; the streams are closed by
// the caller, as the process's end would close them.
int execute(Run& r, const RunRequest& request) {
    const std::vector<std::string>& args = request.args;
    r.console.write("ZEFA version 2.5\n");
    if (request.threads_variable && !threads_setting(*request.threads_variable))
        r.console.write(threads_warning(*request.threads_variable));
    if (request.read_control_file)
        init_options(r);
    else
        r.options = FormatOptions{};

    if (args.empty())
        return fail(r, "ERROR: No input-file specified\n");
    const std::string& input_name = args[0];
    struct stat input_stat {};
    if (request.input_data != nullptr) {
        r.input.data = reinterpret_cast<const unsigned char*>(request.input_data->data());
        r.input.size = request.input_data->size();
    } else {
        int fd = ::open(r.path_of(input_name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && (::fstat(fd, &input_stat) != 0 || S_ISDIR(input_stat.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0)
            return fail(r, "ERROR: Cannot open input-file ", input_name, "\n");
        r.input.fd = fd;
    }

    if (args.size() < 2)
        return fail(r, "ERROR: No output-file specified\n");
    const std::string& output_name = args[1];
    int output_fd = -1;
    if (request.output_capture != nullptr) {
        r.output.attach_string(request.output_capture, output_name);
    } else {
        std::string output_path = r.path_of(output_name);
        if (is_same_file(output_path, r.input.fd))
            return fail(r, "ERROR: Output-file is the input-file\n");
        output_fd = create_file(output_path);
        if (output_fd < 0)
            return fail(r, "ERROR: Cannot create output-file ", output_name, "\n");
        r.output.attach_fd(output_fd, output_name, true);
    }

    for (std::size_t i = 2; i < args.size(); ++i)
        apply_directive(r, args[i]);

    if (r.options.list_definitions || r.options.list_calls) {
        if (!open_side_file(r, r.listing_file, listing_name, input_name, output_fd,
                            request.listing_capture))
            return fail(r, "ERROR: Cannot create ", listing_name, "\n");
    }
    if (r.options.document) {
        if (!open_side_file(r, r.doc_file, doc_name, input_name, output_fd, request.doc_capture))
            return fail(r, "ERROR: Cannot create ", doc_name, "\n");
    }

    r.writer.assign_text = r.options.assign_space ? " := " : ":=";
    r.scanner.verbatim_conditionals = request.verbatim_conditionals;
    // Parts of a large source are formatted at once when it can be read
    // from any offset.
    const bool in_memory = request.input_data != nullptr;
    const std::size_t size =
        in_memory ? r.input.size : static_cast<std::size_t>(input_stat.st_size);
    if ((in_memory || S_ISREG(input_stat.st_mode)) && request.verbatim_conditionals.empty() &&
        use_parallel_parse(request.parallel, size))
        return parse_in_parallel(r, size, request.parallel, request.parallel_stats) ==
                       ParseResult::Accepted
                   ? 0
                   : 1;
    const int status = parse_program(r) == ParseResult::Accepted ? 0 : 1;
    if (request.conditional_at_first_error != nullptr)
        *request.conditional_at_first_error = r.scanner.conditional_at_first_error;
    return status;
}

// Closes a stream as the end of the process would, reporting a failed write.
void close_stream(Run& r, OutStream& stream, int& status) {
    if (!stream.is_open())
        return;
    std::string name = stream.name();
    if (!stream.close()) {
        r.console.write("ERROR: Error writing ");
        r.console.write(name);
        r.console.write("\n");
        if (status == 0)
            status = 1;
    }
}

} // namespace

std::optional<int> threads_setting(std::string_view text) {
    int threads = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    if (error != std::errc() || end != text.data() + text.size() || threads < 1 || threads > 64)
        return std::nullopt;
    return threads - 1;
}

std::string threads_warning(std::string_view text) {
    std::string line = "WARNING: ZEFA_THREADS=\"";
    // Control characters are shown by their codes, so that the warning
    // stays one line.
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            constexpr char hex[] = "0123456789ABCDEF";
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 0xf];
        } else {
            line += c;
        }
    }
    line += "\" is not a number from 1 to 64; using the default\n";
    return line;
}

int run_zefa(const DialectDef& dialect, const RunRequest& request) {
    std::unique_ptr<Run> owned;
    try {
        owned = std::make_unique<Run>(dialect);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    Run& r = *owned;
    r.base_dir = request.base_dir;
    if (request.console_capture != nullptr) {
        r.console.attach_string(request.console_capture, "console");
    } else {
        r.console.attach_fd(2, "console", false);
        r.console.set_unbuffered();
    }

    int status = 0;
    try {
        status = execute(r, request);
    } catch (const RunExit& exit) {
        status = exit.status;
    } catch (const std::bad_alloc&) {
        r.console.write("Error allocating dynamic memory\n");
        status = 1;
    } catch (const std::length_error&) {
        // A text beyond what the library can size: memory is exhausted too.
        r.console.write("Error allocating dynamic memory\n");
        status = 1;
    }
    close_stream(r, r.listing_file, status);
    close_stream(r, r.doc_file, status);
    close_stream(r, r.output, status);
    if (r.input.fd >= 0)
        ::close(r.input.fd);
    r.console.close();
    return status;
}

int zefa_main(const DialectDef& dialect, int argc, char** argv) {
    RunRequest request;
    for (int i = 1; i < argc; ++i)
        request.args.emplace_back(argv[i]);
    // ZEFA_THREADS sets the threads a large source is formatted with; batch
    // jobs that run many formatters at once set it to 1.
    if (const char* threads = std::getenv("ZEFA_THREADS")) {
        request.threads_variable = threads;
        request.parallel.workers = threads_setting(threads).value_or(-1);
    }
    return run_zefa(dialect, request);
}

} // namespace zefa

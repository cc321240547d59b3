// Coverage-guided fuzz target: whole formatter runs in-process per input and
// option set, with the source and the formatted program in memory and the
// side files in a scratch directory.  Each run is made twice, in one thread
// and in the smallest parts with other threads, and the two must agree byte
// for byte.  The front end's token check reads the source in one piece and
// in the smallest parts with other threads, and the two readings must agree.

#include "driver/dialects.h"
#include "driver/run.h"
#include "frontend/source_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The dialect is named by the build, one target per dialect.
const zefa::DialectDef& fuzzed_dialect() {
    const zefa::DialectDef* def = zefa::dialect_def_named(ZEFA_FUZZ_DIALECT);
    if (def == nullptr)
        std::abort();
    return *def;
}

const zefa::DialectDef& dialect = fuzzed_dialect();

const std::vector<std::vector<std::string>> option_sets = {
    {},
    {"TRANSLATE", "FORCE", "DOCUMENT", "DEFINITION", "CALLING"},
    {"KWCAP", "IDCAP", "INDTAB", "COMM1", "BREAKBEGIN", "ENDINDENT", "NOASSIGNSPACE", "DOCUMENT"},
};

// A plain array, so that it is still there when the exit handler runs.
char scratch_name[] = "/tmp/zefa-fuzz-XXXXXX";

const std::string& scratch_dir() {
    static const std::string dir = [] {
        if (::mkdtemp(scratch_name) == nullptr)
            std::abort();
        // Every fuzzing process makes one; leave none behind.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch_name, ignored);
        });
        return std::string(scratch_name);
    }();
    return dir;
}

struct Outcome {
    int status;
    std::string console, output, listing, doc;
    bool operator==(const Outcome&) const = default;
};

std::string take_file(const std::string& name) {
    std::filesystem::path path = std::filesystem::path(scratch_dir()) / name;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return text.str();
}

Outcome run(const std::string& source, const std::vector<std::string>& options,
            const zefa::ParallelSettings& parallel) {
    zefa::RunRequest request;
    request.args = {"in.pas", "out.pas"};
    request.args.insert(request.args.end(), options.begin(), options.end());
    request.base_dir = scratch_dir();
    Outcome outcome;
    request.console_capture = &outcome.console;
    request.input_data = &source;
    request.output_capture = &outcome.output;
    request.parallel = parallel;
    outcome.status = zefa::run_zefa(dialect, request);
    outcome.listing = take_file("ZEFA.LIS");
    outcome.doc = take_file("ZEFA.DOC");
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size);
    for (const std::vector<std::string>& options : option_sets) {
        Outcome alone = run(source, options, {.workers = 0});
        if (alone.status < 0 || alone.status > 2)
            std::abort();
        Outcome in_parts =
            run(source, options,
                {.workers = 2, .chunk_bytes = 64, .min_input_bytes = 1, .wait_for_parts = true});
        if (!(in_parts == alone))
            std::abort();
    }
    zefa::frontend::NormalFormOptions one{.spans = true};
    zefa::frontend::NormalFormOptions parts{.spans = true, .threads = 3, .least_part_bytes = 1};
    if (!zefa::frontend::identical(zefa::frontend::normal_form(dialect, source, one),
                                   zefa::frontend::normal_form(dialect, source, parts)))
        std::abort();
    return 0;
}

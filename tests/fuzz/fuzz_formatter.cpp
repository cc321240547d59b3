// Coverage-guided fuzz target: one whole formatter run in-process per input
// and option set, with the source and the formatted program in memory and the
// side files in a scratch directory.

#include "driver/run.h"
#include "parser/grammar_tables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const zefa::DialectDef dialect{zefa::Dialect::ZEFA_FUZZ_DIALECT, &zefa::ZEFA_FUZZ_GRAMMAR};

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size);
    for (const std::vector<std::string>& options : option_sets) {
        zefa::RunRequest request;
        request.args = {"in.pas", "out.pas"};
        request.args.insert(request.args.end(), options.begin(), options.end());
        request.base_dir = scratch_dir();
        std::string console;
        std::string output;
        request.console_capture = &console;
        request.input_data = &source;
        request.output_capture = &output;
        int status = zefa::run_zefa(dialect, request);
        if (status < 0 || status > 2)
            std::abort();
    }
    return 0;
}

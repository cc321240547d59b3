#include "output/side_files.h"

#include "core/run.h"
#include "output/writer.h"

namespace zefa {

void listing_indent(Run& r, int level) {
    if (r.options.list_definitions && r.options.list_calls && level > 0)
        r.listing_file.repeat(' ', 2LL * level);
}

void doc_indent(Run& r, int level) {
    if (level > 0)
        r.doc_file.repeat(' ', 2LL * level);
}

void write_definition_line(Run& r, std::string_view kind, std::string_view name) {
    listing_indent(r, r.side_files.listing_level);
    OutStream& out = r.listing_file;
    out.write("definition of ");
    out.write(kind);
    out.write(": ");
    out.write(name);
    out.put('\n');
}

void write_call_line(Run& r, std::string_view kind, std::string_view name) {
    listing_indent(r, r.side_files.listing_level);
    OutStream& out = r.listing_file;
    out.write("call of ");
    out.write(kind);
    out.write(": ");
    out.write(name);
    out.put('\n');
}

void write_doc_line(Run& r, std::string_view prefix, std::string_view name,
                    std::string_view suffix) {
    doc_indent(r, r.side_files.doc_level);
    r.doc_file.write(prefix);
    r.doc_file.write(name);
    r.doc_file.write(suffix);
}

void classify_io_call(Run& r, std::string_view name) {
    std::string upper = upper_copy(name);
    if (upper == "OPEN" || upper == "ASSIGN") {
        r.side_files.io_run = IoRun::None;
    } else if (upper == "REWRITE") {
        doc_line(r, "open output-file\n");
        r.side_files.io_run = IoRun::None;
    } else if (upper == "RESET") {
        doc_line(r, "open input-file\n");
        r.side_files.io_run = IoRun::None;
    } else if (upper == "WRITE" || upper == "WRITELN") {
        if (r.side_files.io_run != IoRun::Writing)
            doc_line(r, "write output\n");
        r.side_files.io_run = IoRun::Writing;
    } else if (upper == "READ" || upper == "READLN") {
        if (r.side_files.io_run != IoRun::Reading)
            doc_line(r, "read input\n");
        r.side_files.io_run = IoRun::Reading;
    } else if (upper == "CLOSE") {
        doc_line(r, "close file\n");
        r.side_files.io_run = IoRun::None;
    } else {
        doc_line(r, "CALL routine ", name, "\n");
        r.side_files.io_run = IoRun::None;
    }
}

void push_routine_name(Run& r, std::string_view name) {
    r.side_files.routine_names.emplace_back(name);
}

void pop_routine_name(Run& r) {
    if (!r.side_files.routine_names.empty())
        r.side_files.routine_names.pop_back();
}

const std::string& top_routine_name(const Run& r) {
    static const std::string none;
    return r.side_files.routine_names.empty() ? none : r.side_files.routine_names.back();
}

} // namespace zefa

#include "parser/messages.h"

#include "driver/run.h"

namespace zefa {

void syntax_error(Run& r, std::string_view message) {
    OutStream& out = r.console;
    std::string_view line = current_line(r);
    out.write("ERROR: Parser error\n");
    out.write(line);
    out.put('\n');
    if (line.size() > 1)
        out.repeat(' ', static_cast<long long>(line.size()) - 1);
    out.put('^');
    out.write(message);
    out.write(" in line ");
    out.write_int(r.line_number);
    out.put('\n');
}

void warn_untranslatable(Run& r, std::string_view construct) {
    OutStream& out = r.console;
    out.put('"');
    out.write(construct);
    out.write("\" can not be translated in line ");
    out.write_int(r.line_number);
    out.put('\n');
}

} // namespace zefa

// The two messages through which the parser and the grammar actions report
// problems in the source.
#pragma once

#include <string_view>

namespace zefa {

struct Run;

// "ERROR: Parser error", the current line, and a caret under its last character.
void syntax_error(Run& r, std::string_view message);
// "\"<construct>\" can not be translated in line <n>".
void warn_untranslatable(Run& r, std::string_view construct);

} // namespace zefa

#include "parser/parse_driver.h"

#include "driver/run.h"
#include "parser/grammar_tables.h"

namespace zefa {

int parse_program(Run& r) {
    return r.dialect.grammar->parse(r, nullptr);
}

int parse_tokens(Run& r, TokenSource next) {
    return r.dialect.grammar->parse(r, next);
}

} // namespace zefa

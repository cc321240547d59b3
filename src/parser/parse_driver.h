// The LALR(1) parse driver shared by the three grammars.
#pragma once

namespace zefa {

struct Run;

// Parses the whole source with the run's grammar: 0 accepted (also after
// syntax errors it recovered from), 1 gave up, 2 stack overflow.
int parse_program(Run& r);

} // namespace zefa

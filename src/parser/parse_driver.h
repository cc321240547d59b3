// The LALR(1) parse driver shared by the three grammars.
#pragma once

namespace zefa {

struct Run;

// Parses the whole source with the run's grammar: 0 accepted (also after
// syntax errors it recovered from), 1 gave up, 2 stack overflow.
int parse_program(Run& r);

// The same with another token source in place of next_token, for tests.
using TokenSource = int (*)(Run& r);
int parse_tokens(Run& r, TokenSource next);

} // namespace zefa

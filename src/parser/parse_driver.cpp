#include "parser/parse_driver.h"

namespace zefa {

int parse_program(Run&) { return 0; }

} // namespace zefa

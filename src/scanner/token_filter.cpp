#include "scanner/scanner.h"

namespace zefa {

int next_token(Run&) { return 0; }

} // namespace zefa

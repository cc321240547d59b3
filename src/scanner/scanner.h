// Placeholder until the scanner lands.
#pragma once

namespace zefa {

struct Run;

struct ScannerState {};

int next_token(Run& r);

} // namespace zefa

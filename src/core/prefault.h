// Room for a large text or table that is then written front to back.
#pragma once

#include <cstddef>

namespace zefa {

// Makes the pages of [data, data + size) present and writable in one call,
// where the system offers it; elsewhere, or for a small range, nothing.
// Taking the page faults one at a time as the writing reaches each page
// costs several times as much on a large buffer.
void prefault(void* data, std::size_t size);

} // namespace zefa

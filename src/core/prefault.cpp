#include "core/prefault.h"

#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zefa {

void prefault(void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Below this the page faults cost less than the call.
    constexpr std::size_t least_bytes = 1 << 20;
    if (data == nullptr || size < least_bytes)
        return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    // A system without the advice refuses it, and the pages come as written.
    if (begin < end)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace zefa

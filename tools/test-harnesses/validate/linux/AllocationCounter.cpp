/*
 * Replaces the C allocation functions with versions that count the calling thread's calls between
 * arm() and disarm(), then hand the work to glibc.
 */
#include "AllocationCounter.h"

#include <cstddef>

// glibc's own entry points: calling malloc from its replacement would recurse without end.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

namespace
{
// Kept per thread, so allocations on other threads do not enter the count.
thread_local bool armed = false;
thread_local int count = 0;

void note() noexcept
{
    if (armed)
        ++count;
}
} // namespace

void allocations::arm()
{
    count = 0;
    armed = true;
}

int allocations::disarm()
{
    armed = false;
    // The count stays readable until the next arm() resets it.
    return count;
}

// glibc lets the program itself define these; every shared object then uses them.
extern "C" void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t n, std::size_t size)
{
    note();
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    // Counts as one call, whether or not the block moves.
    note();
    return __libc_realloc (p, size);
}

extern "C" void* memalign (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    note();
    *result = __libc_memalign (alignment, size);
    return *result == nullptr ? 12 /* ENOMEM */ : 0;
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

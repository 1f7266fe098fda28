/*
 * Counts heap allocations made on threads that opt in. It replaces the C library's malloc, calloc
 * and realloc with versions that bump one shared atomic counter and then pass the call on to the
 * __libc_ entry points. A per-thread flag decides whether a call counts, so a caller resets the
 * count, turns counting on for its thread, runs the code under test and then reads the total.
 * Sanitizer builds leave out the replacements, and isAvailable then reports false.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  #define CORVANE_SANITIZED 1
 #endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define CORVANE_SANITIZED 1
#endif

namespace
{
std::atomic<long long> allocations { 0 };
__attribute__ ((tls_model ("initial-exec"))) thread_local bool countingThisThread = false;

inline void noteAllocation() noexcept
{
    // Relaxed ordering is enough because only the total is ever read, never its order against
    // other memory.
    if (countingThisThread)
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#ifndef CORVANE_SANITIZED
// The test program's allocator hands every call on to the C library's own and counts it.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

// Freeing is passed on but not counted, so the total counts acquisitions only.
void free (void* pointer)
{
    __libc_free (pointer);
}
}
#endif

namespace corvane::test
{
bool AllocationCounter::isAvailable()
{
#ifdef CORVANE_SANITIZED
    return false;
#else
    return true;
#endif
}

void AllocationCounter::countThisThread (bool shouldCount)
{
    countingThisThread = shouldCount;
}

long long AllocationCounter::getCount()
{
    return allocations.load();
}

void AllocationCounter::reset()
{
    allocations.store (0);
}
} // namespace corvane::test

#pragma once

namespace corvane::test
{
// Counts heap allocations (malloc, calloc, realloc and so every operator new) made by the
// threads that asked to be counted. Unavailable in sanitizer builds, whose runtimes own the
// allocator.
struct AllocationCounter
{
    static bool isAvailable();
    // Counts the calling thread's allocations from now on.
    static void countThisThread (bool shouldCount);
    static long long getCount();
    static void reset();
};
} // namespace corvane::test

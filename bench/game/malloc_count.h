#pragma once
// Heap allocations counted at the allocator itself: this binary replaces malloc, calloc, realloc,
// the aligned allocators and free, so every allocation counts, whoever makes it (operator new,
// the standard library, Bullet, SQLite), on every thread. Sanitizer builds keep their own
// allocator and count nothing.

#include <cstdint>

namespace kelvarra::bench {

// Whether allocations are counted in this build.
bool CountsAllocations();
// Calls of malloc, calloc, realloc and the aligned allocators made so far, in this process.
uint64_t AllocationCount();

}  // namespace kelvarra::bench

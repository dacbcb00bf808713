/*
 * Defines the C allocation functions for the whole process, adds one to a shared counter on
 * allocating calls and hands the request to glibc, whose heap still does the work. The counter is
 * not reset, so the allocations of a stretch of code are the difference between two reads. With a
 * sanitizer the count stays 0, which means "no allocations" only where CountsAllocations() is
 * true.
 */
#include "bench/game/malloc_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KELVARRA_BENCH_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELVARRA_BENCH_SANITIZED 1
#endif

namespace {
// Constant-initialised, so allocations made by other files' static constructors already find it
// ready. Relaxed order is enough: the total orders no other data.
std::atomic<uint64_t> allocations{0};
}  // namespace

namespace kelvarra::bench {

#ifdef KELVARRA_BENCH_SANITIZED
bool CountsAllocations() {
  return false;
}
#else
bool CountsAllocations() {
  return true;
}
#endif

uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace kelvarra::bench

#ifndef KELVARRA_BENCH_SANITIZED
// glibc's own entry points, which its malloc family forwards to; defining the family here puts
// these in front of every caller in the process.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(pointer, size);
}
void free(void* pointer) {
  __libc_free(pointer);
}
// Aligned allocations (operator new of over-aligned types) count too.
void* memalign(size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** pointer, size_t alignment, size_t size) {
  // Rejected requests are not counted. With 8-byte pointers, 0 and 4 fail the first test, and 24
  // fails the second, as 24 & 23 is 16.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  allocations.fetch_add(1, std::memory_order_relaxed);
  void* memory = __libc_memalign(alignment, size);
  if (!memory) return ENOMEM;
  *pointer = memory;
  return 0;
}
}
#endif

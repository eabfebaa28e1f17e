/*
 * Replaces the global new and delete with malloc and free, and adds requested sizes to one shared
 * total while counting is on. Overlapping counters would disturb each other.
 */
#include "unit/engine/serial/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gAllocated{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocated += size;
    // malloc(0) may return null, which would look like exhausted memory here.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

AllocationCounter::AllocationCounter() {
    gAllocated = 0;
    gCounting = true;
}
AllocationCounter::~AllocationCounter() {
    gCounting = false;
}
std::size_t AllocationCounter::Bytes() const {
    return gAllocated.load();
}

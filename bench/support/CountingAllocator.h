#pragma once
// Counts the heap allocations of a benchmark executable by replacing the global operator new.
// Include it in exactly one file of the executable (each benchmark is one file).
#include <atomic>
#include <cstdlib>
#include <new>

namespace benchsupport {
inline std::atomic<long long> g_allocations{0};
/// Allocations made so far by this process.
inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace benchsupport

void* operator new(std::size_t size) {
    benchsupport::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // both sides are replaced here
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

/*
 * Replaces the global operator new and delete outside the sanitizer build, so that every block
 * handed out raises one process-wide atomic count and every non-null delete lowers it. LiveBlocks
 * reads that count.
 */
#include "AllocationHooks.h"

#include "TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> Live{0};
} // namespace

long long vantreo::test::LiveBlocks() {
    return Live.load();
}

#if !VANTREO_TESTS_SANITIZED
void* operator new(std::size_t Size) {
    if (vantreo::test::TFailingLargeAllocations::Refuses(Size))
        throw std::bad_alloc();
    // A request for zero bytes asks malloc for one, so it always gets a real block and a null
    // pointer means only that memory ran out.
    void* const Block = std::malloc(Size == 0 ? 1 : Size);
    if (Block == nullptr)
        throw std::bad_alloc();
    Live.fetch_add(1, std::memory_order_relaxed);
    return Block;
}

void operator delete(void* Block) noexcept {
    if (Block == nullptr)
        return;
    Live.fetch_sub(1, std::memory_order_relaxed);
    std::free(Block);
}

void operator delete(void* Block, std::size_t) noexcept {
    operator delete(Block);
}
#endif

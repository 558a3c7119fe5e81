#pragma once

// The memory tests' own operator new (AllocationHooks.cpp), linked only into
// vantreo_memory_tests, so that no other test runs on it. It counts the
// blocks it hands out and refuses large ones while a
// test::TFailingLargeAllocations lives. The sanitizer build keeps its own
// operator new, which checks more: there it counts nothing.

namespace vantreo::test {

// Blocks taken from operator new and not yet given back, over the whole test
// program. Unlike resident memory or the allocator's own statistics it does
// not move with what the allocator keeps cached for reuse, so a block lost on
// every reload shows as exactly that.
long long LiveBlocks();

} // namespace vantreo::test

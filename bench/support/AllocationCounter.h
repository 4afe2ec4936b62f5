#pragma once
// Counts heap allocations of the whole process (plugin library included) while counting is on.
#include <cstddef>

namespace bench {
void CountAllocations(bool On);
size_t AllocationsCounted();
}  // namespace bench

#pragma once
// How other units of the system add their answers to GetSystemMetrics (the cursor size, the double-click
// rectangle, ...). The table is built on first use, so registering from a namespace-scope initialiser is
// safe. Internal.
namespace sys::detail {

// From now on GetSystemMetrics(Index) returns Answer(); a later registration of the same index wins.
void RegisterSystemMetric(int Index, int (*Answer)());

}  // namespace sys::detail

// Heap allocations counted through the global operator new, which this benchmark replaces.
#pragma once

#include <cstddef>

// Every operator new and new[] since the process started, on any thread.
std::size_t allocationsSoFar();

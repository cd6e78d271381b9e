#pragma once

// Counts heap allocations made by the calling thread while armed. The program
// that links AllocationCounter.cpp replaces malloc and friends, so allocations
// inside a loaded plug-in binary are counted too.
namespace allocations
{
void arm();
int disarm();   // returns the count since arm()
} // namespace allocations

#pragma once

// Counts every heap allocation of the program that links this library (it replaces the global
// operator new), so tests and benchmarks can say what a step allocates.
namespace AllocationCounter {

// Allocations made so far by the whole program.
long count();

}  // namespace AllocationCounter

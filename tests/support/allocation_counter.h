// Counts the program's allocations through operator new: a measure of work
// that the code measured does not report itself. Linking
// allocation_counter.cpp replaces the global operator new and delete.
#ifndef LOSSLESS_TESTS_ALLOCATION_COUNTER_H_
#define LOSSLESS_TESTS_ALLOCATION_COUNTER_H_

#include <cstdint>

// Allocations made so far by operator new, in every thread.
uint64_t allocations_made();

#endif  // LOSSLESS_TESTS_ALLOCATION_COUNTER_H_

// The few things the tool asks of the operating system.
#ifndef LOSSLESS_PLATFORM_H_
#define LOSSLESS_PLATFORM_H_

#include <cstdint>

// Total physical memory of the machine in bytes, or 0 when it is unknown.
uint64_t physical_memory_bytes();

// Whether standard output is a terminal.
bool stdout_is_terminal();

#endif  // LOSSLESS_PLATFORM_H_

// Facts about the machine the program runs on.
#pragma once

#include <cstdint>

// Total physical memory in bytes, as an unsigned 32-bit number (more than
// 4 GiB reads as 0xFFFFFFFF, as the 32-bit system call answered).
uint32_t PhysicalMemoryBytes();

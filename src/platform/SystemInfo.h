// Facts about the machine the program runs on.
#pragma once

#include <cstdint>

// Total physical memory in bytes, as an unsigned 32-bit number (more than
// 4 GiB reads as 0xFFFFFFFF, as the 32-bit system call answered).
uint32_t PhysicalMemoryBytes();

// The vector instruction sets the pixel loops choose between, as far as the
// processor and the system support them; each asked once, from any thread.
// False where the program is not built for an x86 processor.
bool CpuHasSsse3();
bool CpuHasAvx2();
bool CpuHasAvx512();      // F and BW
bool CpuHasAvx512Vbmi();  // F, BW, VL and VBMI

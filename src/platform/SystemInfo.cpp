/*
 * Answers questions about memory and processor features. The memory size is asked from the system
 * on each call, while the feature flags are worked out once, on first use, and then read from one
 * shared object. Builds for other processors or compilers get plain false answers.
 */
#include "platform/SystemInfo.h"

#include <unistd.h>

uint32_t PhysicalMemoryBytes() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  unsigned long long total = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size);
  // Holds the total at the 32-bit maximum instead of wrapping: 8 GiB would otherwise be cut to 0.
  return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

namespace {
struct TCpuFeatures {
  bool ssse3, avx2, avx512, avx512Vbmi;
  TCpuFeatures() {
    __builtin_cpu_init();
    ssse3 = __builtin_cpu_supports("ssse3");
    avx2 = __builtin_cpu_supports("avx2");
    avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    avx512Vbmi = avx512 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
  }
};
const TCpuFeatures& Cpu() {
  static const TCpuFeatures cpu;
  return cpu;
}
}  // namespace

bool CpuHasSsse3() { return Cpu().ssse3; }
bool CpuHasAvx2() { return Cpu().avx2; }
bool CpuHasAvx512() { return Cpu().avx512; }
bool CpuHasAvx512Vbmi() { return Cpu().avx512Vbmi; }

#else

bool CpuHasSsse3() { return false; }
bool CpuHasAvx2() { return false; }
bool CpuHasAvx512() { return false; }
bool CpuHasAvx512Vbmi() { return false; }

#endif

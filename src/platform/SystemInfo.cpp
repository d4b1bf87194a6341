#include "platform/SystemInfo.h"

#include <unistd.h>

uint32_t PhysicalMemoryBytes() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  unsigned long long total = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size);
  return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

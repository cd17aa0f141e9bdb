/*
 * Counts the processors in the process's affinity mask, or those the system reports when there is
 * no mask to use.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bit>
#include <cstdint>

#include "core/processors.h"

unsigned usableProcessors() {
  DWORD_PTR process = 0, system = 0;
  // The mask has one bit per processor, so 1011 in binary counts as 3. It can be zero on success,
  // when the process has threads in several processor groups.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return unsigned(std::popcount(uint64_t(process)));
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? unsigned(info.dwNumberOfProcessors) : 1;
}

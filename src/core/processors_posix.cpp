/*
 * Counts the processors this process may use, from its affinity on Linux, else from those online.
 */
#include <sched.h>
#include <unistd.h>

#include "core/processors.h"

unsigned usableProcessors() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails when the kernel's mask is larger than cpu_set_t; the online count below then serves.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    return n > 0 ? unsigned(n) : 1;
  }
#endif
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? unsigned(n) : 1;
}

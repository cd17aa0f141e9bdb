#include <mutex>

#include "ui/cairo_locks.h"

// What cairo's DllMain calls (cairo-mutex.c): initialises every static lock.
extern "C" void _cairo_mutex_initialize(void);

void readyCairoLocks() {
  static std::once_flag once;
  std::call_once(once, _cairo_mutex_initialize);
}

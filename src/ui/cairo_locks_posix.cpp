/*
 * Does nothing, so shared code can call readyCairoLocks without platform checks.
 */
#include "ui/cairo_locks.h"

void readyCairoLocks() {}

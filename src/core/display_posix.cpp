/*
 * Looks for a non-empty DISPLAY or WAYLAND_DISPLAY in the environment.
 */
#include "core/display.h"

#include <cstdlib>
#include <initializer_list>

bool haveDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  return false;
}

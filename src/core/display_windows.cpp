#include "core/display.h"

// A Windows session always has its desktop.
bool haveDisplay() {
  return true;
}

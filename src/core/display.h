// Whether there is a display to show a window or an error box on.
#pragma once

// True when a display is available: X11 or Wayland; on Windows always.
bool haveDisplay();

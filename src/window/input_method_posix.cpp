// X11: SDL opens an input method for every window, and Xlib's own input method
// reads the locale's whole Compose table into memory as it opens (for UTF-8
// locales some 5,000 sequences, over half a megabyte that stays resident), so
// that dead keys and the Compose key can make characters in typed text. The
// window takes no typed text, so its input method gets an empty table; the
// programs the installer starts (the folder dialog, the setup, the game) get
// the player's own (term::SetForThisProcess).
#include "spawn_posix.h"
#include "window/input_method.h"

void prepareInputMethod() {
  term::SetForThisProcess("XCOMPOSEFILE", "/dev/null");
}

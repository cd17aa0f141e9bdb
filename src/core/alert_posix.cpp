// The error box on systems other than Windows: SDL's message box, skipped when
// there is no display (the message has already gone to the standard error stream).
#include <SDL.h>

#include "core/display.h"
#include "core/log.h"

void alert(const std::string& text) {
  if (!haveDisplay()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "zemblo installer", text.c_str(), nullptr);
}

// Placeholders until the all-games picker lands.
#include "app.h"

void App::toPicker() {
  m = manifest{};
  scr = scPick;
}

// Stand-in for the all-games picker's entry (see face_source.cpp).
#include "app.h"

void App::toPicker() {
  m = manifest{};
  scr = scPick;
}

// Stand-in for the picker's platform filter step (see face_source.cpp).
#include "app.h"

void App::stepFilter(int) {}

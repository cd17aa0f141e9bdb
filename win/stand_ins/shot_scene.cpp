// Stand-in for the screenshot tour, which draws (see face_source.cpp).
#include "app.h"

void App::shotScene() {}

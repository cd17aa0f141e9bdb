// Placeholders until the build run lands.
#include "app.h"

void App::build() {}

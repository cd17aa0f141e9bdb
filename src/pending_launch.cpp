// Placeholders until starting launchers and making shortcuts land.
#include "app.h"

void App::play(const std::string&) {}
void App::desktop() {}

// Placeholders until the other screens and the folder dialogs land.
#include "app.h"
#include "launch.h"

void App::chooseGame() {}
void App::chooseRoot() {}

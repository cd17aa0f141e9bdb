// Placeholders until the other screens and the folder dialogs land.
#include "app.h"
#include "launch.h"

void App::drawWork(Canvas&) {}
void App::drawDone(Canvas&) {}
void App::drawFail(Canvas&) {}
void App::chooseGame() {}
void App::chooseRoot() {}

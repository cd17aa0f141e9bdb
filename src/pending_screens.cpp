// Placeholders until the other screens, the folder dialogs and the file opener land.
#include "app.h"
#include "launch.h"

void App::drawWork(Canvas&) {}
void App::drawDone(Canvas&) {}
void App::drawFail(Canvas&) {}
void App::drawChoose(Canvas&) {}
void App::drawPick(Canvas&) {}
void App::chooseGame() {}
void App::chooseRoot() {}
void open(const std::string&) {}

// Placeholders until the other screens and the file opener land.
#include "app.h"
#include "launch.h"

void App::drawChoose(Canvas&) {}
void App::drawPick(Canvas&) {}
void open(const std::string&) {}

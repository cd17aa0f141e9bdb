// Placeholders until the drawing layer lands.
#include "app.h"
#include "window.h"

// Empty but complete, because std::make_shared below cannot create an incomplete type. The caller
// gets a real pointer and no error.
struct FaceSource {};
struct Face {};
Result<std::shared_ptr<FaceSource>> makeFaceSource(std::string_view) {
  return {std::make_shared<FaceSource>(), Error()};
}
void App::Draw(Canvas&) {}
void App::shotScene() {}
void App::saveShot(Canvas&) {}
Error runLoop(App&, const std::string&) { return Error::make("no window yet"); }
bool haveDisplay() { return false; }

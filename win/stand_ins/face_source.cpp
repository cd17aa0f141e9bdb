// Stand-ins for what the App record calls in units the Windows build leaves out
// (drawing needs cairo and FreeType), so that the App's own logic can be tested
// under Wine. One function a file: a unit that lands in the build wins over its
// stand-in, which is then never pulled from the library. Never in an installer.
#include "app.h"

struct FaceSource {};

Result<std::shared_ptr<FaceSource>> makeFaceSource(std::string_view) {
  Result<std::shared_ptr<FaceSource>> r;
  r.err = Error::make("no text faces in the Windows unit build");
  return r;
}

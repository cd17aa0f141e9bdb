// The done screen: one Play button per launcher, shortcuts, the build folder,
// and the way back for a rebuild.
#include "app/app.h"
#include "build/launch.h"
#include "ui/canvas.h"

namespace {

// The Play buttons' region: buttons 72 units apart, the scroll bar 6 units right
// of them; four fit.
constexpr box playAt{36, 196, 468, 496};
constexpr double playW = 420, playH = 58;

}  // namespace

void App::drawDone(Canvas& dst) {
  text(dst, "Ready to play", 36, 120, 24, bold, ink);
  // The folder the launchers are in: the last build's, also when a folder dialog
  // answered during that build and the next one goes elsewhere.
  fitText(dst, "Built in " + launchersIn, 36, 156, 14, regular, dim, 828);
  double top =
      beginScroll(dst, playAt, launchers.empty() ? 0 : 72.0 * double(launchers.size()) - 14);
  for (size_t i = 0; i < launchers.size(); i++) {
    const std::string& p = launchers[i];
    double y = 196 + 72 * double(i) - top;
    std::string whole = playLabel(p);
    std::string label = hidden(y, playH) ? "" : fit(whole, 18, bold, playW - 32);
    auto fn = [this, p] { play(p); };
    hit* h = button(dst, 36, y, playW, playH, label, true, true, std::move(fn), whole);
    h->start = i == 0;
  }
  endScroll(dst);
  button(dst, 614, 196, 250, 42, "Add shortcuts to the desktop", false, true,
         [this] { desktop(); });
  button(dst, 614, 250, 250, 42, "Open the build folder", false, true,
         [dir = launchersIn] { open(dir); });
  bool newer = !st.Built.empty() && st.Built != commit;
  button(dst, 614, 304, 250, 42, newer ? "Update to this version" : "Rebuild", false, true,
         [this] { scr = scStart; });
  text(dst, "In the game: F11 is fullscreen, F12 changes the scaling.", 36, 506, 14, regular, dim);
}

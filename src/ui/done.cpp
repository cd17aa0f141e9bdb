// The done screen: one Play button per launcher, shortcuts, the build folder,
// and the way back for a rebuild.
#include "app/app.h"
#include "build/launch.h"
#include "core/translate.h"
#include "ui/canvas.h"

namespace {

// The Play buttons' region: buttons 72 units apart, the scroll bar 6 units right
// of them; four fit.
constexpr box playAt{36, 196, 468, 496};
constexpr double playW = 420, playH = 58;

}  // namespace

void App::drawDone(Canvas& dst) {
  text(dst, tr("Ready to play"), 36, 120, 24, bold, ink);
  // The folder the launchers are in: the last build's, also when a folder dialog
  // answered during that build and the next one goes elsewhere.
  // TRANSLATORS: %s is the folder the game was built in.
  fitText(dst, tr("Built in %s", launchersIn), 36, 156, 14, regular, dim, 828);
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
  // TRANSLATORS: a button 250 px wide in a 15 px face, like the two below it.
  button(dst, 614, 196, 250, 42, tr("Add shortcuts to the desktop"), false, true,
         [this] { desktop(); });
  // TRANSLATORS: a button 250 px wide in a 15 px face.
  button(dst, 614, 250, 250, 42, tr("Open the build folder"), false, true,
         [dir = launchersIn] { open(dir); });
  bool newer = !st.Built.empty() && st.Built != commit;
  // TRANSLATORS: a button 250 px wide in a 15 px face.
  const std::string again = newer ? tr("Update to this version")
                                  // TRANSLATORS: a button 250 px wide in a 15 px face.
                                  : tr("Rebuild");
  button(dst, 614, 304, 250, 42, again, false, true, [this] { scr = scStart; });
  text(dst, tr("In the game: F11 is fullscreen, F12 changes the scaling."), 36, 506, 14, regular,
       dim);
}

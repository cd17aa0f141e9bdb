// The frame: what every screen shares (background, header, message line), the
// current screen's body, and the screenshot tour's hook.
#include <algorithm>
#include <mutex>

#include "app/app.h"
#include "build/launch.h"
#include "core/embedded.h"
#include "core/translate.h"
#include "ui/access_tree.h"
#include "ui/canvas.h"
#include "ui/fallback.h"

namespace {

// The update notice's label and width (mu held).
std::string noticeLabel(const App& a) {
  // TRANSLATORS: the update notice in the header, a button as wide as its text (15 px
  // face); %s is the new release's tag, such as "v0.5.0". Keep it short.
  return tr("%s is out: download", a.newTag);
}
double noticeWidth(App& a) {
  return a.width(noticeLabel(a), 15, regular) + 32;
}
bool showsAllGames(const App& a) {
  return a.games && a.scr != scPick && a.scr != scWork;
}

// The header buttons, drawn while Draw holds the lock.
void headerButtons(App& a, Canvas& dst) {
  if (!a.newTag.empty()) {
    double w = noticeWidth(a);
    a.button(dst, 864 - w, 50, w, 30, noticeLabel(a), false, true, [url = a.newURL] { open(url); });
  }
  if (showsAllGames(a))
    // TRANSLATORS: a button 130 px wide in a 15 px face, in the header.
    a.button(dst, 734, 50, 130, 30, tr("All games"), false, true, [&a] { a.toPicker(); });
}

// The header's title: the manifest's, shortened to end 16 units left of the
// version or of the leftmost header button (the window's title holds it whole).
void headerTitle(App& a, Canvas& dst, double versionX) {
  std::string title = a.m.Title.empty() ? "quarnvale zemblos" : a.m.Title;
  double right = versionX;
  {
    std::lock_guard<std::mutex> l(a.mu);
    if (!a.newTag.empty()) right = std::min(right, 864 - noticeWidth(a));
  }
  if (showsAllGames(a)) right = std::min(right, 734.0);
  a.fitText(dst, title, 36, 20, 28, bold, ink, right - 16 - 36);
}

void body(App& a, Canvas& dst) {
  switch (a.scr) {
    case scStart:
      a.drawStart(dst);
      break;
    case scWork:
      a.drawWork(dst);
      break;
    case scDone:
      a.drawDone(dst);
      break;
    case scFail:
      a.drawFail(dst);
      break;
    case scChoose:
      a.drawChoose(dst);
      break;
    case scPick:
      a.drawPick(dst);
      break;
  }
}

// The message line; for a screen reader a status bar that is there on every
// screen, empty while there is no message, so that a new one is announced.
void messageLine(App& a, Canvas& dst) {
  {
    AccessRecorder::Hush part(a.access.get());
    if (!a.msg.empty()) a.text(dst, a.fit(a.msg, 14, regular, 828), 36, 548, 14, regular, warn);
  }
  if (!a.access) return;
  accessNode& n = a.access->add(accessRole::statusBar, a.msg, box{36, 548, 864, 566});
  n.text = a.msg;
  n.showing = !a.msg.empty();
}

}  // namespace

void App::Draw(Canvas& dst) {
  drawFrame(dst);
  // A shown focus that moved to the start item of a screen just entered (or of an
  // item just gone) is drawn there at once: the frame is drawn again.
  if (settleFocus()) drawFrame(dst);
  if (access) {
    int x = 0, y = 0;
    if (host) host->origin(x, y);
    access->finish(focusScr, focusItem, k, x, y);
  }
  if (!shots.empty() && frame % 8 == 7 && shotFrame != frame) {
    shotFrame = frame;
    // The picture shows every character in its face: the system's faces that
    // the frame asked for are waited for, then the frame is drawn with them.
    dst.layOut();
    if (fallbackFaces && fallback::pending()) {
      fallback::waitIdle();
      drawFrame(dst);
    }
    saveShot(dst);
  }
}

void App::drawFrame(Canvas& dst) {
  nextHits = std::vector<hit>();
  drawnScr = scr;
  if (access) access->begin(scr);
  nextView.reset();
  bodyFrom = size_t(-1);
  if (drawnLog) drawnLog->clear();
  if (scroll.scr != scr) {  // a screen entered: its list starts at the top
    scroll = {};
    scroll.scr = scr;
  }
  hover = false;
  moving = false;
  dst.begin();
  dst.fill(bg);
  rect(dst, 0, 0, 900, 96, headerBand);
  rect(dst, 0, 92, 900, 4, accent);
  std::string ver(embedded::version());
  double versionX = 864 - width(ver, 13, mono);
  headerTitle(*this, dst, versionX);
  // TRANSLATORS: the line under the title in the header (15 px, 828 px of room).
  // "Vovuzoiled" is the product's own word: keep it as it is.
  text(dst, tr("Vovuzoiled for your computer, from your own copy of the game"), 36, 58, 15, regular,
       dim);
  text(dst, ver, versionX, 26, 13, mono, dim);
  {
    std::lock_guard<std::mutex> l(mu);
    headerButtons(*this, dst);
    bodyFrom = nextHits.size();
    body(*this, dst);
  }
  messageLine(*this, dst);
}

// The target choice screen: one card per optional build target in a grid of
// three columns, a click ticks or unticks it; select all or none, back, build.
#include <algorithm>

#include "app/app.h"
#include "core/translate.h"
#include "ui/access_tree.h"
#include "ui/canvas.h"

namespace {

constexpr double cardW = 266, cardH = 56;
// The cards' region: three columns of cards, rows 64 units apart, and the scroll
// bar 6 units right of the last column.
constexpr box cardsAt{36, 180, 868, 500};

// The tick mark: two white strokes inside the box at (bx, by). The mark keeps
// its shape in a mirrored layout; only its box moves.
void tickMark(App& a, Canvas& dst, double bx, double by) {
  double k = a.k;
  bx = a.placeX(bx, 22);
  dst.line((bx + 5) * k, (by + 11) * k, (bx + 10) * k, (by + 16) * k, 2.5 * k, white);
  dst.line((bx + 10) * k, (by + 16) * k, (bx + 17) * k, (by + 6) * k, 2.5 * k, white);
}

// The card's node for a screen reader: a check box named by the label and
// described by the note.
void cardNode(App& a, const choice& c, bool ticked, const hit& h, bool away) {
  if (!a.access) return;
  accessNode& n = a.access->add(accessRole::checkBox, c.Label, h.full);
  n.description = c.Note;
  n.checked = ticked;
  n.item = h.item;
  n.showing = !away && !empty(h.r);
}

// One choice card at (x, y): face, tick box, label and note, and its hit.
void choiceCard(App& a, Canvas& dst, const choice& c, bool ticked, double x, double y) {
  box full = a.placedBox(x, y, cardW, cardH);
  auto toggle = [&a, id = c.ID] { a.toggle(id); };
  if (a.hidden(y, cardH)) {  // out of sight: not drawn, but the keys reach it
    cardNode(a, c, ticked, a.addHit(full, std::move(toggle)), true);
    return;
  }
  Colour faceC = panel;
  auto [cx, cy] = a.cursorLogical();
  bool over = inside(cut(full, a.visible), cx, cy);
  if (over) a.hover = true;
  if (a.focusRing(dst, x, y, cardW, cardH, 8) || over) faceC = lighten(panel, 12);
  a.round(dst, x, y, cardW, cardH, 8, faceC);
  a.noteDrawn(drawn::card, x, y, cardW, cardH, c.Label);
  double bx = x + 14, by = y + 17;
  a.round(dst, bx, by, 22, 22, 5, ticked ? a.accent : edge);
  if (ticked) tickMark(a, dst, bx, by);
  double ty = c.Note.empty() ? y + 18 : y + 10;
  {
    AccessRecorder::Hush part(a.access.get());
    a.text(dst, a.fit(c.Label, 16, bold, 206), x + 48, ty, 16, bold, ink);
    if (!c.Note.empty())
      a.text(dst, a.fit(c.Note, 12, regular, 206), x + 48, y + 32, 12, regular, dim);
  }
  cardNode(a, c, ticked, a.addHit(full, std::move(toggle)), false);
}

}  // namespace

void App::drawChoose(Canvas& dst) {
  text(dst, tr("What to build"), 36, 116, 24, bold, ink);
  text(dst,
       tr("Tick what you want. Each downloads its own toolchain the first time, so fewer is "
          "faster."),
       36, 150, 14, regular, dim);
  static const std::vector<std::string> none;
  const std::vector<std::string>& ticked = st.Picked ? *st.Picked : none;
  size_t rows = (m.Choices.size() + 2) / 3;
  double top = beginScroll(dst, cardsAt, rows ? 64.0 * double(rows) - 8 : 0);
  for (size_t i = 0; i < m.Choices.size(); i++) {
    const choice& c = m.Choices[i];
    bool on = std::find(ticked.begin(), ticked.end(), c.ID) != ticked.end();
    choiceCard(*this, dst, c, on, 36 + 277.0 * double(i % 3), 180 + 64.0 * double(i / 3) - top);
  }
  endScroll(dst);
  size_t n = m.picked(ticked).size();

  // TRANSLATORS: a button 160 px wide in a 15 px face.
  button(dst, 36, 518, 160, 40, tr("Back"), false, true, [this] { scr = scStart; })->back = true;
  bool all = n != m.Choices.size();
  // TRANSLATORS: a button 160 px wide in a 15 px face.
  const std::string allLabel = all ? tr("Select all")
                                   // TRANSLATORS: a button 160 px wide in a 15 px face.
                                   : tr("Select none");
  button(dst, 208, 518, 160, 40, allLabel, false, true, [this, all] {
    // Either way stale IDs (from an older manifest) go; "Select none" leaves no list.
    st.Picked.reset();
    if (!all) return;
    st.Picked.emplace();
    for (const choice& c : m.Choices) st.Picked->push_back(c.ID);
  });
  // TRANSLATORS: the main button, 200 px wide in an 18 px bold face, while no target
  // is ticked.
  std::string label = n == 0 ? tr("Build")
                             // TRANSLATORS: the main button, 200 px wide in an 18 px bold
                             // face: build the %d ticked targets.
                             : trn("Build %d", "Build %d", n, n);
  if (hit* go = button(dst, 664, 510, 200, 54, label, true, n > 0, [this] { build(); }))
    go->start = true;
}

void App::toggle(const std::string& id) {
  if (!st.Picked) st.Picked.emplace();
  auto& ids = *st.Picked;
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end())
    ids.push_back(id);
  else
    ids.erase(it);
}

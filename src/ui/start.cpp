// The start screen: whether the game was found, where the build goes, the
// manifest's note, and the main button.
#include "app/app.h"
#include "core/log.h"
#include "core/text.h"
#include "ui/canvas.h"

namespace {

// The "YOUR GAME" card of a found game when the manifest lists versions: what
// the copy check says. The second line is the folder (in mono) or a sentence.
struct copyLines {
  Colour dot = good;
  std::string first, second;
  bool folder = true;
};

copyLines copyLinesOf(const App& a) {
  copyLines l{good, a.found, a.st.Game, true};
  const bool ours = a.copy.folder == a.st.Game;
  if (ours && a.copy.running) {
    l.second = format("Checking your copy\u2026 %d%%", a.copy.percent);
    l.folder = false;
  }
  if (!ours || !a.copy.result) return l;
  const copyCheck& r = *a.copy.result;
  if (r.was == copyCheck::unknown) {
    std::vector<std::string> labels;
    for (const version& v : a.m.Game.Versions) labels.push_back(v.Label);
    return {warn, "This copy is not one the project knows",
            format("%s differs. Known: %s.", r.file.c_str(), text::joinWith(labels, ", ").c_str()),
            false};
  }
  const version& v = a.m.Game.Versions[size_t(r.version)];
  if (v.Supported) return {good, a.found + " \u2014 " + v.Label, a.st.Game, true};
  if (v.Note.empty()) return {warn, format("%s is not supported", v.Label.c_str()), a.st.Game, true};
  return {warn, format("%s is not supported", v.Label.c_str()), v.Note, false};
}

// The texts beside the "Choose folder…" button end 16 units before it.
constexpr double folderButtonX = 674;

}  // namespace

void App::drawStart(Canvas& dst) {
  card(dst, 120, 120, "YOUR GAME");
  bool have = m.isGame(st.Game);
  const double room = folderButtonX - 16 - 76;
  if (have && !m.Game.Versions.empty()) {
    copyLines l = copyLinesOf(*this);
    dot(dst, 62, 167, l.dot);
    fitText(dst, l.first, 76, 156, 17, bold, ink, room);
    if (l.folder)
      fitText(dst, l.second, 56, 190, 13, mono, dim, 600);
    else
      fitText(dst, l.second, 56, 190, 14, regular, dim, 600);
  } else if (have) {
    dot(dst, 62, 167, good);
    fitText(dst, found, 76, 156, 17, bold, ink, room);
    fitText(dst, st.Game, 56, 190, 13, mono, dim, 600);
  } else {
    dot(dst, 62, 167, warn);
    fitText(dst, m.Game.Name + " was not found yet", 76, 156, 17, bold, ink, room);
    fitText(dst, "Choose the folder it is installed in: the one with " + m.filesText() + ".", 56,
            190, 14, regular, dim, folderButtonX - 16 - 56);
  }
  button(dst, 674, 162, 170, 40, "Choose folder\u2026", false, true, [this] { chooseGame(); });

  card(dst, 256, 100, "WHERE TO BUILD IT");
  fitText(dst, repoDir(), 56, 296, 13, mono, ink, 600);
  text(dst, "The build stays here; your game folder is not changed.", 56, 320, 14, regular, dim);
  button(dst, 674, 288, 170, 40, "Change\u2026", false, true, [this] { chooseRoot(); });

  std::vector<std::string> note = wrap(perOS(m.Note), 15, regular, 828);
  for (size_t i = 0; i < note.size(); i++) text(dst, note[i], 36, 376 + 22.0 * i, 15, regular, dim);
  text(dst, "Nothing from the game is downloaded or shared.", 36, 506, 13, regular, dim);

  hit* go = !m.Choices.empty() ? button(dst, 634, 478, 230, 54, "Choose what to build", true, have,
                                        [this] { scr = scChoose; })
                               : button(dst, 634, 478, 230, 54, "Build my zemblo", true, have,
                                        [this] { build(); });
  if (go) go->start = true;
}

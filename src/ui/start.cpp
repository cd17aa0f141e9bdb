// The start screen: whether the game was found, where the build goes, the
// manifest's note, and the main button.
#include "app/app.h"
#include "core/log.h"
#include "core/text.h"
#include "core/translate.h"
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
  copyLines l{good, tr(a.found.c_str()), a.st.Game, true};
  const bool ours = a.copy.folder == a.st.Game;
  if (ours && a.copy.running) {
    // TRANSLATORS: how far the check of the player's game files has come, in percent.
    l.second = tr("Checking your copy\u2026 %d%%", a.copy.percent);
    l.folder = false;
  }
  if (!ours || !a.copy.result) return l;
  const copyCheck& r = *a.copy.result;
  if (r.was == copyCheck::unknown) {
    std::vector<std::string> labels;
    for (const version& v : a.m.Game.Versions) labels.push_back(v.Label);
    return {warn, tr("This copy is not one the project knows"),
            // TRANSLATORS: %1$s is a game file's name, %2$s the known versions' names
            // joined by ", " (such as "Steam, 1.2, GOG").
            tr("%s differs. Known: %s.", r.file, text::joinWith(labels, ", ")), false};
  }
  const version& v = a.m.Game.Versions[size_t(r.version)];
  // TRANSLATORS: %1$s says where the game was found (such as "Found on this computer"),
  // %2$s is the name of its version (such as "Steam, 1.2").
  if (v.Supported) return {good, tr("%s \u2014 %s", l.first, v.Label), a.st.Game, true};
  // TRANSLATORS: %s is the name of a version of the game (such as "Steam, 1.2").
  std::string unsupported = tr("%s is not supported", v.Label);
  if (v.Note.empty()) return {warn, unsupported, a.st.Game, true};
  return {warn, unsupported, v.Note, false};
}

// The texts beside the "Choose folder…" button end 16 units before it.
constexpr double folderButtonX = 674;

}  // namespace

void App::drawStart(Canvas& dst) {
  // TRANSLATORS: a card's heading in small capitals (12 px bold); room for about 60 letters.
  card(dst, 120, 120, tr("YOUR GAME"));
  bool have = m.isGame(st.Game);
  const double room = folderButtonX - 16 - 76;
  if (have && !m.Game.Versions.empty()) {
    copyLines l = copyLinesOf(*this);
    dot(dst, 62, 167, l.dot);
    fitText(dst, l.first, 76, 156, 17, bold, ink, room);
    if (l.folder)
      fitText(dst, l.second, 56, 190, 13, mono, dim, 600, true);
    else
      fitText(dst, l.second, 56, 190, 14, regular, dim, 600);
  } else if (have) {
    dot(dst, 62, 167, good);
    fitText(dst, tr(found.c_str()), 76, 156, 17, bold, ink, room);
    fitText(dst, st.Game, 56, 190, 13, mono, dim, 600, true);
  } else {
    dot(dst, 62, 167, warn);
    // TRANSLATORS: %s is the game's name (such as "Dunmarrow").
    fitText(dst, tr("%s was not found yet", m.Game.Name), 76, 156, 17, bold, ink, room);
    // TRANSLATORS: %s names the game's files, such as "DUNMARROW.EXE and
    // DATA.PAK" (their names joined by " and " and " or ").
    fitText(dst, tr("Choose the folder it is installed in: the one with %s.", m.filesText()), 56,
            190, 14, regular, dim, folderButtonX - 16 - 56);
  }
  // TRANSLATORS: a button 170 px wide in a 15 px face.
  button(dst, 674, 162, 170, 40, tr("Choose folder\u2026"), false, true, [this] { chooseGame(); });

  // TRANSLATORS: a card's heading in small capitals (12 px bold); room for about 60 letters.
  card(dst, 256, 100, tr("WHERE TO BUILD IT"));
  fitText(dst, repoDir(), 56, 296, 13, mono, ink, 600, true);
  text(dst, tr("The build stays here; your game folder is not changed."), 56, 320, 14, regular,
       dim);
  // TRANSLATORS: a button 170 px wide in a 15 px face: changes the folder the build goes in.
  button(dst, 674, 288, 170, 40, tr("Change\u2026"), false, true, [this] { chooseRoot(); });

  std::vector<std::string> note = wrap(perOS(m.Note), 15, regular, 828);
  for (size_t i = 0; i < note.size(); i++) text(dst, note[i], 36, 376 + 22.0 * i, 15, regular, dim);
  text(dst, tr("Nothing from the game is downloaded or shared."), 36, 506, 13, regular, dim);

  // TRANSLATORS: the main button, 230 px wide in an 18 px bold face.
  hit* go = !m.Choices.empty() ? button(dst, 634, 478, 230, 54, tr("Choose what to build"), true,
                                        have, [this] { scr = scChoose; })
                               // TRANSLATORS: the main button, 230 px wide in an 18 px bold face.
                               : button(dst, 634, 478, 230, 54, tr("Build my zemblo"), true, have,
                                        [this] { build(); });
  if (go) go->start = true;
}

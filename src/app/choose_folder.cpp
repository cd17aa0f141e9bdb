// The folder dialogs of the start screen: the game folder and the build root.
#include "app/app.h"
#include "core/translate.h"
#include "find/pick_folder.h"

void App::pickFolder(const std::string& title, std::function<void(std::string)> then) {
  tasks.run([this, dialog = folderDialog(title), then = std::move(then)] {
    std::string out, err;
    if (dialog.Run(&out, err) != 0u) return;  // not started, failed, or closed with an error
    std::string dir = dialogAnswer(out);
    if (dir.empty()) return;  // cancelled
    post([then, dir] { then(dir); });
  });
}

// The answers below arrive whenever the player closes a dialog, possibly while a
// build runs. They change only the frame loop's App.st (and what is drawn from
// it); a build works on the copy of the manifest and state it took when it
// started (buildJob), so a running build keeps its folders and the answer is
// applied at once all the same, for the next build. Nothing here touches the
// build's state.

void App::chooseGame() {
  // TRANSLATORS: the folder dialog's title; %s is the game's name.
  pickFolder(tr("The folder %s is installed in", m.Game.Name), [this](std::string dir) {
    if (!m.isGame(dir)) {
      // TRANSLATORS: %s names the game's files, such as "DUNMARROW.EXE and DATA.PAK".
      msg = tr("That folder has no %s. Pick the one the game is installed in.", m.filesText());
      return;
    }
    st.Game = dir;
    found = N_("Chosen by you");
    msg.clear();
  });
}

void App::chooseRoot() {
  // TRANSLATORS: the folder dialog's title.
  pickFolder(tr("Where to build it"), [this](std::string dir) {
    st.Root = dir;
    findLaunchers();
  });
}

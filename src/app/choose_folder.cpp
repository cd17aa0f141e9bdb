// The folder dialogs of the start screen: the game folder and the build root.
#include "app/app.h"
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
  pickFolder("The folder " + m.Game.Name + " is installed in", [this](std::string dir) {
    if (!m.isGame(dir)) {
      msg = "That folder has no " + m.filesText() + ". Pick the one the game is installed in.";
      return;
    }
    st.Game = dir;
    found = "Chosen by you";
    msg.clear();
  });
}

void App::chooseRoot() {
  pickFolder("Where to build it", [this](std::string dir) {
    st.Root = dir;
    findLaunchers();
  });
}

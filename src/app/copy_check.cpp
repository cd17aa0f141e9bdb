// The check of the player's copy: which known version the game folder holds. It
// runs as a background task while the start screen shows a folder that holds
// the game; the frame loop only starts and stops it, and never reads a file for
// it (even the sizes and times are looked at by the task). Its answer comes back
// through the later queue, with the hashes, which go into the state file so a
// folder that has not changed is never read again.
#include <algorithm>
#include <system_error>

#include "app/app.h"

namespace {

// What the state file knows of the folder's files.
std::vector<fileHash> earlierChecks(const state& st, const std::string& folder) {
  for (const checkedFolder& c : st.Checked)
    if (c.Folder == folder) return c.Files;
  return {};
}

// Puts the folder's hashes first among the checks; true when that changed anything.
bool remember(state& st, const std::string& folder, std::vector<fileHash> files) {
  auto it = std::find_if(st.Checked.begin(), st.Checked.end(),
                         [&](const checkedFolder& c) { return c.Folder == folder; });
  if (it == st.Checked.end() ? files.empty()
                             : it == st.Checked.begin() && it->Files == files)
    return false;
  if (it != st.Checked.end()) st.Checked.erase(it);
  st.Checked.insert(st.Checked.begin(), checkedFolder{folder, std::move(files)});
  if (st.Checked.size() > checkedFolders) st.Checked.resize(checkedFolders);
  return true;
}

}  // namespace

void App::steerCheck() {
  bool wanted = scr == scStart && shots.empty() && !m.Game.Versions.empty() && m.isGame(st.Game);
  if (!wanted) {
    if (copy.running) stopCheck();  // the answer for the folder, if any, stays
    return;
  }
  if (copy.folder == st.Game && (copy.running || copy.result)) return;
  stopCheck();
  copy.folder = st.Game;
  copy.result.reset();
  copy.running = true;
  copy.run++;
  copy.stop = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard<std::mutex> l(mu);
    copy.percent = 0;
  }
  auto job = [this, folder = st.Game, versions = m.Game.Versions,
              earlier = earlierChecks(st, st.Game), stop = copy.stop, run = copy.run,
              loads = copy.loads] {
    checkHooks hooks{stop.get(), [this](int p) {
                       std::lock_guard<std::mutex> l(mu);
                       copy.percent = p;
                     }};
    copyCheck r = checkCopy(folder, versions, earlier, hooks);
    post([this, r, folder, run, loads] {
      if (loads != copy.loads) return;  // another game's manifest came meanwhile
      bool changed = remember(st, folder, r.hashes);
      if (run == copy.run && copy.running && r.was != copyCheck::stopped) {
        copy.running = false;
        copy.result = r;
        save();
      } else if (changed) {
        save();  // a stopped check: what it read is kept for the next one
      }
    });
  };
  try {
    tasks.run(std::move(job));
  } catch (const std::system_error&) {
    copy.running = false;  // no thread to spare: tried again at the next tick
  }
}

void App::stopCheck() {
  if (copy.stop) copy.stop->store(true);
  copy.running = false;
}

std::string App::copyLine() const {
  if (m.Game.Versions.empty()) return {};
  if (!copy.result || copy.folder != st.Game) return "copy: not checked";
  const copyCheck& r = *copy.result;
  if (r.was == copyCheck::known) return "copy: " + m.Game.Versions[size_t(r.version)].Label;
  return "copy: unknown (" + r.file + " " + (r.sha256.empty() ? "missing" : r.sha256) + ")";
}

// The all-games launcher: entering the picker, and picking a game, whose
// manifest comes from the project's newest release on a background task.
#include "app/picker.h"

#include <algorithm>
#include <exception>
#include <map>

#include "core/embedded.h"
#include "core/translate.h"
#include "net/releases.h"

bool built(const std::string& repo) {
  manifest named;
  named.Repo = repo;
  state st;
  if (readState(statePath(named.name()), st)) return false;
  return !st.Built.empty();
}

std::vector<std::string> platforms(const std::vector<entry>& games) {
  std::vector<std::string> order;
  std::map<std::string, size_t> count;
  for (const entry& e : games)
    if (count[e.Platform]++ == 0) order.push_back(e.Platform);
  std::stable_sort(
      order.begin(), order.end(),
      [&count](const std::string& a, const std::string& b) { return count[a] > count[b]; });
  return order;
}

void App::toPicker() {
  m = manifest{};
  scr = scPick;
  msg.clear();
  accent = defaultAccent;
  isBuilt.assign(games ? games->size() : 0, false);
  for (size_t i = 0; i < isBuilt.size(); i++) isBuilt[i] = built((*games)[i].Repo);
}

namespace {

// release() on the pick task, with anything thrown turned into an error: an
// exception must not escape the task's thread.
Result<releaseInfo> fetchRelease(const std::string& repo) {
  try {
    return release(repo);
  } catch (const std::exception& ex) {
    return {{}, Error::make(ex.what())};
  }
}

}  // namespace

void App::pick(const entry& e) {
  // TRANSLATORS: the message line while a game's description is fetched; %s is its title.
  msg = tr("Getting %s\u2026", e.Title);
  tasks.run([this, e] {
    Result<releaseInfo> r = fetchRelease(e.Repo);
    post([this, e, r] {
      if (r.err) {
        // TRANSLATORS: %1$s is a game's title, %2$s the error (in English).
        msg = tr("Couldn't get %s: %s", e.Title, r.err.text());
        return;
      }
      // A late answer must not pull the screen away from a build in progress:
      // the progress screen stays until the build ends.
      if (scr == scWork) return;
      commit = r.value.tag;
      msg.clear();
      load(r.value.m);
      if (host)
        // TRANSLATORS: the window's title; %1$s is the game's title, %2$s the
        // launcher's version. "zemblo" is a name.
        host->setTitle(tr("%s \u2014 zemblo launcher %s", m.Title, embedded::version()));
    });
  });
}

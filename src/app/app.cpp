#include "app/app.h"

#include <algorithm>
#include <system_error>

#include "core/embedded.h"
#include "core/paths.h"
#include "core/portable.h"
#include "core/text.h"
#include "core/translate.h"
#include "core/wake.h"
#include "core/wildcard.h"
#include "term.h"

App::App() : commit(embedded::commit()), tasks(wakeLoop), kills(wakeLoop), killTree(term::Kill) {}

App::~App() {
  // A running build ends: its download is aborted, its setup killed.
  long long p;
  {
    std::lock_guard<std::mutex> l(mu);
    if (buildStop) buildStop->store(true);
    p = pid;
  }
  stopCheck();
  if (p != 0) killTree(p);
  kills.joinAll();
  tasks.joinAll();
}

void App::killOff(long long p) {
  if (p == 0) return;
  auto kill = killTree;
  try {
    kills.run([kill, p] { kill(p); });
  } catch (const std::system_error&) {
    kill(p);  // no thread to spare: kill it here
  }
}

namespace {

// The accent text as a colour: one leading "#" dropped, then 1 or more hex digits
// worth at most 32 bits; only the low 24 bits are used.
std::optional<Colour> parseAccent(std::string s) {
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    v = v * 16 + uint64_t(d);
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return rgb(uint32_t(v & 0xFFFFFF));
}

}  // namespace

void App::load(manifest mf) {
  m = mf.textsFor(lang);
  scr = scStart;
  stopCheck();  // a check of the last game's folder means nothing for this one
  copy.folder.clear();
  copy.result.reset();
  copy.loads++;
  st = state{};
  if (auto c = parseAccent(m.Accent)) accent = *c;
  stPath = statePath(m.name());
  st.Root = portable::defaultRoot();
  readState(stPath, st);  // whatever is wrong with it, the defaults stay
  if (m.isGame(st.Game)) {
    found = N_("The folder you chose before");
  } else if (std::string g = paths::join(repoDir(), "game"); m.isGame(g)) {
    st.Game = g;
    found = N_("Already in the build folder");
  } else {
    std::tie(st.Game, found) = m.findGame();
  }
  findLaunchers();
  if (!launchers.empty()) scr = scDone;
}

std::string App::repoDir() const {
  return paths::join(st.Root, m.name());
}

void App::save() {
  save(st);
}

void App::save(const state& s) {
  // Written to a new file that then replaces the old one, so a failed write (a full
  // disk, say) never leaves a damaged state file behind.
  paths::mkdirAll(paths::dir(stPath));
  std::string tmp = stPath + ".new";
  if (paths::writeFile(tmp, encodeState(s), 0644) || paths::replaceFile(tmp, stPath))
    paths::removeFile(tmp);
}

void App::findLaunchers() {
  findLaunchers(repoDir(), m.Play);
}

void App::findLaunchers(const std::string& dir, const std::string& play) {
  launchers.clear();
  launchersIn = dir;
#ifdef _WIN32
  const std::vector<std::string> accepted{".cmd", ".lnk", ".bat"};
#else
  const std::vector<std::string> accepted{".sh", ".command"};
#endif
  for (const std::string& p : wildcard::glob(dir, play)) {
    std::string e = text::lower(paths::ext(p));
    if (std::find(accepted.begin(), accepted.end(), e) != accepted.end()) launchers.push_back(p);
  }
  std::sort(launchers.begin(), launchers.end());
}

void App::post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> l(mu);
    later.push_back(std::move(fn));
  }
  wakeLoop();
}

bool App::still() {
  if (moving || !shots.empty() || quitting || !navQueue.empty()) return false;
  // Tasks first: one that queues an action and ends is then seen either running
  // or with its action in the queue.
  if (!tasks.idle() || !kills.idle()) return false;
  std::lock_guard<std::mutex> l(mu);
  return later.empty();
}

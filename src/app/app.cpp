#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/embedded.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/wildcard.h"
#include "term.h"
#include "window/frame_loop.h"

// Made by the canvas from the embedded TrueType data.
Result<std::shared_ptr<FaceSource>> makeEmbeddedFaceSource(std::string_view ttf);

App::App() : commit(embedded::commit()), tasks(wakeLoop), kills(wakeLoop), killTree(term::Kill) {}

App::~App() {
  // A running build ends: its download is aborted, its setup killed.
  long long p;
  {
    std::lock_guard<std::mutex> l(mu);
    if (buildStop) buildStop->store(true);
    p = pid;
  }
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
  m = std::move(mf);
  scr = scStart;
  st = state{};
  if (auto c = parseAccent(m.Accent)) accent = *c;
  stPath = statePath(m.name());
  st.Root = paths::join(paths::home(), "zemblo");
  if (auto bytes = paths::readFile(stPath); !bytes.err) decodeState(bytes.value, st);
  if (m.isGame(st.Game)) {
    found = "The folder you chose before";
  } else if (std::string g = paths::join(repoDir(), "game"); m.isGame(g)) {
    st.Game = g;
    found = "Already in the build folder";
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
  // Written to a new file that then replaces the old one, so a failed write (a full
  // disk, say) never leaves a damaged state file behind.
  paths::mkdirAll(paths::dir(stPath));
  std::string tmp = stPath + ".new";
  if (paths::writeFile(tmp, encodeState(st), 0644) || paths::replaceFile(tmp, stPath))
    paths::removeFile(tmp);
}

void App::findLaunchers() {
  launchers.clear();
#ifdef _WIN32
  const std::vector<std::string> accepted{".cmd", ".lnk", ".bat"};
#else
  const std::vector<std::string> accepted{".sh", ".command"};
#endif
  for (const std::string& p : wildcard::glob(repoDir(), m.Play)) {
    std::string e = text::lower(paths::ext(p));
    if (std::find(accepted.begin(), accepted.end(), e) != accepted.end()) launchers.push_back(p);
  }
  std::sort(launchers.begin(), launchers.end());
}

std::pair<int, int> App::Layout(int outsideW, int outsideH) {
  if (host) k = host->scale();
  return {int(outsideW * k), int(outsideH * k)};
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

bool App::Update() {
  frame++;
  if ((host && host->closeRequested()) || quitting) {
    long long p;
    {
      // The stop flag is raised with pid read, so a setup that is just starting
      // either has its pid here or sees the flag and kills itself.
      std::lock_guard<std::mutex> l(mu);
      p = pid;
      if (buildStop) buildStop->store(true);
    }
    // The window goes at once; the program waits for the kill before it ends.
    killOff(p);
    return false;
  }
  takeBacklog();
  std::vector<std::function<void()>> queued;
  {
    std::lock_guard<std::mutex> l(mu);
    queued.swap(later);
  }
  for (auto& fn : queued) fn();
  if (!shots.empty()) shotScene();
  hits = nextHits;
  std::pair<int, int> at = cursorLogical();
  if (at != lastCursor) keyed = false;  // a mouse move hides the focus
  lastCursor = at;
  if (host && host->clicked()) {
    auto [x, y] = at;
    for (const hit& h : hits) {
      if (!h.holds(x, y)) continue;
      focusAt = h.r;  // the keys go on from the item clicked
      auto fn = h.fn;
      if (fn) fn();
      break;
    }
  }
  // Keys and gamepad buttons, in order; after one that ran an action the rest
  // wait for the frame that shows what it did.
  if (host)
    for (nav n : host->navs()) navQueue.push_back(n);
  while (!navQueue.empty()) {
    nav n = navQueue.front();
    navQueue.pop_front();
    if (navigate(n)) break;
  }
  if (host) host->setPointer(hover);
  return true;
}

std::pair<int, int> App::cursorLogical() {
  if (!host) return {-1000000, -1000000};
  int x = 0, y = 0;
  host->cursor(x, y);
  return {int(x / k), int(y / k)};
}

Result<std::unique_ptr<App>> newApp(bool allGames) {
  Result<std::unique_ptr<App>> r;
  auto a = std::make_unique<App>();
  for (int i = 0; i < 3; i++) {
    auto src = makeEmbeddedFaceSource(embedded::font(i));
    if (src.err) {
      r.err = src.err;
      return r;
    }
    a->srcs[size_t(i)] = src.value;
  }
#ifdef _WIN32
  _putenv_s("ZEMBLO_LAUNCHER", "1");
#else
  setenv("ZEMBLO_LAUNCHER", "1", 1);
#endif
  if (allGames) {
    auto cat = loadCatalog(embedded::catalog());
    if (cat.err) {
      r.err = Error::wrap("catalog.json: ", cat.err);
      return r;
    }
    a->games = std::move(cat.value);
    a->toPicker();
  } else {
    auto mf = loadManifest(embedded::manifest());
    if (mf.err) {
      r.err = Error::wrap("launcher.json: ", mf.err);
      return r;
    }
    a->load(std::move(mf.value));
  }
  r.value = std::move(a);
  return r;
}

// The application record: the whole program state, shared by the frame loop and
// the background tasks under one lock, and the operations on it.
//
// Threads: screen logic runs on the frame-loop thread only. Background tasks
// write the fields marked "mu" under `mu` and hand everything else to the frame
// loop as actions appended to `later`, which Update runs at its next tick.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/focus.h"
#include "core/colour.h"
#include "core/error.h"
#include "core/tasks.h"
#include "find/known_copy.h"
#include "find/manifest.h"
#include "net/fetch.h"

namespace term {
class Proc;  // term.h: a started program
}
class Canvas;       // ui/canvas.h: the frame being drawn
struct Face;        // ui/canvas.h: a sized text face
struct FaceSource;  // ui/canvas.h: TrueType data ready to make faces

class AccessRecorder;  // ui/access_tree.h: the accessible tree of a frame

// The screens.
enum screen : int { scStart = 0, scWork = 1, scDone = 2, scFail = 3, scChoose = 4, scPick = 5 };

// A clickable integer rectangle in logical units (minimum inside, maximum
// outside) and its action. A screen marks its main item, where the keyboard
// focus starts, and the item that Escape presses.
//
// `r` is the part of the item that can be seen: the item's rectangle (`full`)
// cut to the window and, for an item of a scrolling region, to the region. A
// click counts only there; an item scrolled out of sight has an empty `r` and
// stays in the list so that the keys still reach it. `item` names the item on
// its screen: its place among the body's hits (the header's are negative).
struct hit {
  box r;
  std::function<void()> fn;
  bool start = false;
  bool back = false;
  box full{};
  bool inView = false;  // in the screen's scrolling region
  int item = 0;
  bool holds(int x, int y) const { return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1; }
};

// What the checks of one game folder found: the hashes of its files.
struct checkedFolder {
  std::string Folder;            // "folder"
  std::vector<fileHash> Files;   // "files": "name", "size", "mtime", "sha256"
};

// A screen's scrolling region as one frame drew it (ui/scroll.cpp): the content
// is `content` units tall and shown from `top` down; a scroll bar at the
// region's right edge when it does not fit (its left edge in a mirrored layout).
// `at` is where the window shows it.
struct scrollView {
  box at;
  double content = 0;
  double top = 0;
  bool barLeft = false;
  double height() const { return at.y1 - at.y0; }
  double most() const { return content > height() ? content - height() : 0; }
  bool overflows() const { return content > height(); }
};

// What is remembered per game between runs (the state file).
struct state {
  std::string Root;                                // "root": the build root
  std::string Game;                                // "game": the game folder
  std::string Built;                               // "built": revision of the last good build
  std::optional<std::vector<std::string>> Picked;  // "picked": ticked targets; absent = null
  std::vector<checkedFolder> Checked = {};  // "checked": the copy checks, newest first; written when any
};

// At most this many folders' checks are kept in the state file.
inline constexpr size_t checkedFolders = 8;

// The state file's text: the four keys in order (then "checked" when there are
// checks), two-space indent, no line feed at the end.
std::string encodeState(const state& st);
// Reads a state file's text into st leniently: keys present replace, wrongly typed
// keys are skipped; the error says whether anything was wrong (invalid JSON changes nothing).
Error decodeState(std::string_view bytes, state& st);
// The state file's path for a repository name.
std::string statePath(const std::string& repoName);
// The most a state file may hold: a larger one is refused as too large.
inline constexpr size_t stateFileMost = 1 << 20;
// Reads the state file at path into st (decodeState); the error says why it could
// not be read or decoded. Only a regular file of at most stateFileMost bytes is read.
Error readState(const std::string& path, state& st);

// One catalog entry of the all-games launcher.
struct entry {
  std::string Repo;      // "repo"
  std::string Title;     // "title"
  std::string Platform;  // "platform"
  // "translations": per language tag, {"title": …}: the title in that language
  // (initialised, so that an entry may be written as its three texts).
  std::map<std::string, std::string> Titles{};

  // The entry with the title of the language tag (langtag::pick) in place of its
  // own, where the entry has one that is not empty.
  entry textsFor(const std::string& tag) const;
};
// The most games a catalog may hold; more, or a title longer than maxTitle, is
// refused with an error naming the limit.
inline constexpr size_t maxGames = 10000;
Result<std::vector<entry>> loadCatalog(std::string_view bytes);

// What the window offers the program: input of the current tick, the cursor
// shape and the title. The real window and the tests each provide one.
struct Host {
  virtual ~Host() = default;
  virtual bool closeRequested() = 0;        // the close button (or a stop signal)
  virtual bool clicked() = 0;               // the left button went down in this tick
  virtual void cursor(int& x, int& y) = 0;  // cursor position in screen pixels
  virtual void setPointer(bool hand) = 0;   // hand or default arrow
  virtual void setTitle(const std::string& title) = 0;
  virtual double scale() = 0;  // device pixels per logical unit
  // Keys and gamepad buttons that arrived since the last call, in order.
  virtual std::vector<nav> navs() { return {}; }
  // The left button is held down now.
  virtual bool held() { return false; }
  // The wheel's (or touchpad's) turn since the last call, in notches: positive
  // towards the end of a list, fractions from a touchpad.
  virtual double wheel() { return 0; }
  // The window's top-left corner on the screen, in screen pixels.
  virtual void origin(int& x, int& y) { x = y = 0; }
};

// The manifest, revision and state a build works on, copied when it starts, so
// that nothing the player does meanwhile races with the build task.
struct buildJob {
  manifest m;
  std::string commit;
  state st;
  std::shared_ptr<std::atomic<bool>> stop;  // raised by cancel: aborts downloads, starts nothing
};

// How a build run ended: the setup's exit code, or one of the program's own two
// marks. Exit codes are unsigned 64-bit values (all 32 bits of a Windows code),
// so the marks lie outside their range; the logs write the marks as -1 and -2.
struct buildEnd {
  enum how { exited, notRun, cancelled };
  how was = notRun;   // notRun: stopped before or at the start of the setup
  uint64_t code = 0;  // the setup's exit code, when it exited

  static buildEnd exit(uint64_t c) { return {exited, c}; }
  bool ok() const { return was == exited && code == 0; }
  // The code as the logs and the reason write it: decimal, or -1 and -2 for the marks.
  std::string text() const;
};

// One element a frame drew, as the layout's tests look at it: a text's line box,
// a button, a card, a dot or a scroll bar, in logical units, cut to what shows.
struct drawn {
  enum kind { text, button, card, dot, bar } is;
  double x0, y0, x1, y1;
  std::string what;
};

// The accent colour (the header's rule, the primary buttons) when the manifest
// names none, and in the all-games picker.
inline constexpr Colour defaultAccent = rgb(0xD0342C);

// The layout's size in logical units.
inline constexpr int LW = 900, LH = 580;

struct App {
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // --- fields ---------------------------------------------------------------
  manifest m;
  state st;
  std::string stPath;
  Colour accent = defaultAccent;
  int scr = scStart;
  std::string found;  // how the game was found, in English (N_): translated where drawn
  std::string msg;
  bool details = false;
  double k = 1;
  std::map<std::pair<int, int>, std::shared_ptr<Face>> faces;
  std::array<std::shared_ptr<FaceSource>, 3> srcs;
  // The player's language: its tag (such as "ja" or "zh_TW"; empty for English)
  // picks the embedded faces its characters need, made when a text first needs
  // them (ui/language_faces.h); load shows the manifest's texts in it
  // (manifest::textsFor), and the catalog's titles follow it. Set through
  // setLanguage.
  std::string lang;
  std::array<std::shared_ptr<FaceSource>, 2> langSrcs;  // regular, bold; made on first use
  // A layout for a language read right to left: the screens give every position
  // as for one read left to right, and the widgets place it mirrored, x becoming
  // 900 - x - w (ui/widgets.cpp). Set through setLanguage.
  bool mirror = false;
  // Characters that a text's face lacks are drawn with the other embedded faces
  // or the system's (ui/fallback.h); newApp turns it on. Off, every text is
  // drawn with its own face alone.
  bool fallbackFaces = false;
  // Whether the fallback goes on to the system's faces after the embedded ones
  // (off: the layout's tests see what the embedded faces alone draw).
  bool systemFaces = true;
  long long frame = 0;
  std::vector<hit> hits;
  std::vector<hit> nextHits;
  bool hover = false;
  // The frame drew something that changes with time alone (the tick count or the
  // clock): the loop must keep ticking to show it. Reset by every frame.
  bool moving = false;
  // Keyboard and gamepad focus (frame loop only): shown from the first key to the
  // next mouse move; the item is named by its screen and its `item` number.
  bool keyed = false;
  int focusScr = -1;
  int focusItem = 0;
  // Scrolling (frame loop only). The offset belongs to one screen and starts at
  // the top whenever a screen is entered; a drag of the scroll bar holds where it
  // was grabbed. `view` is the region as the last frame drew it (input acts on
  // it), `nextView` the one of the frame being drawn.
  struct {
    int scr = -1;
    double top = 0;
    bool dragging = false;
    double grabY = 0, grabTop = 0;
  } scroll;
  std::optional<scrollView> view, nextView;
  // While drawing: where hits can be seen (the window, or a region), whether they
  // belong to the region, and where the body's hits begin in nextHits.
  box visible{0, 0, LW, LH};
  bool inView = false;
  size_t bodyFrom = 0;
  // While set, the widgets note every element they draw (the layout's tests).
  std::vector<drawn>* drawnLog = nullptr;
  std::deque<nav> navQueue;  // input that waits for the frame after a press
  // The screen the last frame drew, whose items nextHits holds.
  int drawnScr = -1;
  // The accessible tree that the frames record for a screen reader; null while no
  // bridge to one runs, and then nothing is recorded (frame loop only).
  std::shared_ptr<AccessRecorder> access;
  std::pair<int, int> lastCursor{-1, -1};

  std::mutex mu;
  // Guarded by mu:
  std::deque<std::string> lines{""};  // newest last; a deque: old lines leave from the front
  long long step = 0;
  long long steps = 0;
  std::string stepText;
  std::chrono::system_clock::time_point start{};
  long long pid = 0;
  std::string reason;
  // The text after "Setup stopped:" in the newest output line that holds it, kept
  // as the output arrives: a long screen line keeps only its ends, and the
  // marker may stand in the part it drops (build/output.cpp).
  struct {
    bool inLine = false;   // the line in progress holds it; `text` grows with the line
    std::string text;      // the line in progress: the text after its first marker
    long long line = -1;   // the newest finished line that holds it (count from the start)
    std::string lineText;  // that line's text after its first marker
  } stopNote;
  long long linesGone = 0;  // screen lines dropped from the front since the build started
  // The source being downloaded, for the progress screen's time line; repo is
  // empty when no download runs.
  struct : downloadProgress {
    std::string repo;
  } dl;
  std::string newTag;
  std::string newURL;
  std::vector<std::function<void()>> later;
  std::string pending;  // bytes of a UTF-8 character split between two chunks of output
  // Output that came while drawing held mu, taken in by the next piece or the
  // next tick (takeBacklog), whichever comes first. Under backlogMu, which is only
  // ever held for an append or a swap (taken after mu where both are held).
  std::mutex backlogMu;
  std::string backlog;

  // The check of the player's copy (app/copy_check.cpp); frame loop only, but for
  // `percent`, which the check task writes under mu.
  struct {
    std::string folder;  // the folder of the check that runs or ran last; empty: none
    bool running = false;
    int percent = 0;                  // mu: how far the reading came
    std::optional<copyCheck> result;  // what the last whole check of `folder` found
    long long run = 0;                // checks started: a stopped check's answer is told apart
    long long loads = 0;              // manifests loaded: an answer for an earlier one is dropped
    std::shared_ptr<std::atomic<bool>> stop;  // the running check's stop flag
  } copy;

  std::string logPath;  // the current build log; frame loop only
  std::vector<std::string> launchers;
  std::string launchersIn;  // the build folder they were looked for in: the done screen's
  std::string shots;
  int shotN = 0;
  long long shotFrame = -1;  // the tick whose picture was taken (one per tick)
  bool quitting = false;
  std::optional<std::vector<entry>> games;  // present only in the all-games launcher
  std::vector<bool> isBuilt;
  std::string plat;

  // The revision builds fetch: the build-time commit, or a picked release's tag.
  std::string commit;
  // The window, input and cursor; null while there is none (tests may set one).
  Host* host = nullptr;
  // Background tasks; joined when the App goes away. Both kinds wake the frame
  // loop when they end.
  Tasks tasks;
  // Kills of a setup's process tree, run off the frame loop by cancel and by a
  // close request; the program waits for them before it ends (awaitKills).
  Tasks kills;
  // Ends a process tree; term::Kill (tests may slow it down to watch the frame loop).
  std::function<void(int64_t)> killTree;
  // Puts text on the system's clipboard, true when it took it; set by the window
  // (SDL's clipboard). Without one nothing can be copied.
  std::function<bool(const std::string&)> toClipboard;
  // The running build task's stop flag, and whether a build task is running.
  std::shared_ptr<std::atomic<bool>> buildStop;
  bool buildRunning = false;  // mu
  bool buildQueued = false;   // frame loop: a build pressed while a cancelled task ends

  // Its operations are defined in the folder of their job, named in each section
  // below; each calls only those of its own folder and of the folders below it
  // (ui/ above build/ above app/).

  // --- state (app/app.cpp) ---------------------------------------------------
  void load(manifest mf);
  std::string repoDir() const;
  void save();
  void save(const state& s);  // that state in the state file
  // The launchers of the build folder (repoDir), or of the folder dir for the
  // play pattern play.
  void findLaunchers();
  void findLaunchers(const std::string& dir, const std::string& play);
  // Appends an action for the frame loop (any thread) and wakes the loop.
  void post(std::function<void()> fn);
  // Nothing on the screen can change without input: the last frame showed nothing
  // that moves, no background task runs, no action or key waits, no tour runs.
  bool still();
  // Starts killing the setup's process tree off the frame loop (pid 0: nothing).
  void killOff(long long p);
  // Waits for the kills that killOff started.
  void awaitKills() { kills.joinAll(); }

  // --- the copy check (app/copy_check.cpp) ----------------------------------
  // Every tick: on the start screen, with a manifest that lists versions and a
  // game folder, the folder's check runs until it has an answer; anywhere else
  // a running check is stopped (it ends within a piece of reading).
  void steerCheck();
  void stopCheck();
  // The build log's line about the copy; empty when the manifest lists no versions.
  std::string copyLine() const;

  // --- the tick and the focus (ui/tick.cpp, ui/navigate.cpp) -----------------
  std::pair<int, int> Layout(int outsideW, int outsideH);
  // Runs one tick; returns false when the program should end.
  bool Update();
  // Applies one key or gamepad button to the last drawn frame; true when it ran an
  // action (the rest of the input then waits for a frame of what it did).
  bool navigate(nav n);
  // A screen reader's action and focus on item `item` of a frame of screen onScr:
  // what Enter does on it (pressItem) and where Tab would put the focus
  // (focusOn). Nothing happens when the last frame drew another screen or has no
  // such item; false then.
  bool pressItem(int onScr, int item);
  bool focusOn(int onScr, int item);
  // After a frame's hits are in: keeps the focus on its item, or moves it to the
  // screen's start item. True when the shown focus moved (the frame is redrawn).
  bool settleFocus();
  // The cursor in whole logical units, from the host (or far away without one).
  std::pair<int, int> cursorLogical();

  // --- drawing vocabulary (frame loop, inside Draw; ui/widgets.cpp) ---------
  // The screens' language (its direction follows the tag: languages::rightToLeft);
  // the faces made so far are dropped.
  void setLanguage(const std::string& tag);
  // Where a span of the layout from x, w wide, shows in the window: itself, or
  // mirrored (900 - x - w). Every widget below places its x through it.
  double placeX(double x, double w) const { return mirror ? LW - x - w : x; }
  // The integer rectangle of a placed item (minimum inside, maximum outside).
  box placedBox(double x, double y, double w, double h) const;
  std::shared_ptr<Face> face(double size, int kind);
  // The embedded face of the language's script (regular or bold), made on first
  // use; null for a language the three faces serve.
  std::shared_ptr<FaceSource> languageSource(bool bold);
  // A text starting at x: mirrored, it ends at 900 - x (aligned to the right).
  void text(Canvas& dst, const std::string& s, double x, double y, double size, int kind, Colour c);
  // A text that reads left to right in every language (a path, a line of
  // output) in a box from x, w wide: mirrored, the box moves and the text stays
  // at its left.
  void ltrText(Canvas& dst, const std::string& s, double x, double y, double w, double size,
               int kind, Colour c);
  // The text s shortened to the width w (fit), read to a screen reader whole;
  // leftToRight, drawn as ltrText in a box w wide.
  void fitText(Canvas& dst, const std::string& s, double x, double y, double size, int kind,
               Colour c, double w, bool leftToRight = false);
  double width(const std::string& s, double size, int kind);
  std::vector<std::string> wrap(const std::string& s, double size, int kind, double w);
  std::string fit(const std::string& s, double size, int kind, double w);
  void rect(Canvas& dst, double x, double y, double w, double h, Colour c);
  void round(Canvas& dst, double x, double y, double w, double h, double r, Colour c);
  // The same at a place of the window itself: not mirrored again.
  void roundPlaced(Canvas& dst, double x, double y, double w, double h, double r, Colour c);
  void dot(Canvas& dst, double x, double y, Colour c);
  // Returns the hit it registered; null when inactive.
  hit* button(Canvas& dst, double x, double y, double w, double h, const std::string& label,
              bool primary, bool on, std::function<void()> fn);
  // The same, named `name` for a screen reader: the whole text of a label that
  // is drawn shortened (or not at all, out of sight).
  hit* button(Canvas& dst, double x, double y, double w, double h, const std::string& label,
              bool primary, bool on, std::function<void()> fn, const std::string& name);
  // A button that reads as a radio button (the picker's platform filters), chosen
  // when it is drawn as the primary one.
  hit* radio(Canvas& dst, double x, double y, double w, double h, const std::string& label,
             bool chosen, std::function<void()> fn);
  // A button that reads as an item of a list (the picker's games), named `name`,
  // with the built marker when `built`.
  hit* listItem(Canvas& dst, double x, double y, double w, double h, const std::string& label,
                const std::string& name, bool built, std::function<void()> fn);
  // The log panel from `top` to y 506 (none when top is 506 or lower) and as many
  // of `lines` from `first` on as fit in it.
  void outputPanel(Canvas& dst, double top, const std::deque<std::string>& lines, size_t first = 0);
  // Appends a hit for an item drawn at `full`, cut to what can be seen.
  hit& addHit(box full, std::function<void()> fn);
  // The item number that the next hit will get.
  int nextItem() const;
  // Draws the focus ring around the next item (radius r) when it has the shown
  // focus; returns whether it did: the item then takes its hover look.
  bool focusRing(Canvas& dst, double x, double y, double w, double h, double r);
  void card(Canvas& dst, double y, double h, const std::string& label);
  // Notes an element in drawnLog, when it is set: given as the layout places it
  // (noteDrawn) or where the window shows it (notePlaced).
  void noteDrawn(drawn::kind is, double x, double y, double w, double h,
                 const std::string& what = {});
  void notePlaced(drawn::kind is, double x, double y, double w, double h,
                  const std::string& what = {});

  // --- scrolling regions (ui/scroll.cpp) -------------------------------------
  // Starts drawing a region `at` holding content `content` units tall: returns
  // the offset to draw it at (y − offset), cut to the region from here on, and
  // the hits drawn until endScroll are the region's.
  double beginScroll(Canvas& dst, box at, double content);
  // Ends the region: the scroll bar, when the content does not fit.
  void endScroll(Canvas& dst);
  // Whether a rectangle of the region's content lies wholly out of sight (it
  // need not be drawn; its hit still goes in).
  bool hidden(double y, double h) const;
  // Back to the top (the content changed under it).
  void scrollHome() { scroll.top = 0; }
  // Input on the last frame's region: the wheel (units down), a press on the
  // scroll bar, a drag held, and Page Up/Down, Home and End.
  void wheel(double units);
  bool pressBar(int x, int y);
  void dragBar(bool held, int y);
  bool pageKey(nav n);
  // The focus ring around an item of the frame being drawn.
  void drawRing(Canvas& dst, double x, double y, double w, double h, double r);
  void clipView(Canvas& dst, box at);
  // Scrolls the region so that an item of it is wholly in sight.
  void reveal(const hit& h, const std::optional<scrollView>& v);

  // --- screens (ui/draw.cpp, one file a screen) -----------------------------
  void Draw(Canvas& dst);
  void drawFrame(Canvas& dst);  // one frame's drawing, from an empty hit list
  void drawStart(Canvas& dst);
  void drawWork(Canvas& dst);
  std::string timeLine() const;  // the progress screen's line under the bar (mu held)
  void drawDone(Canvas& dst);
  void drawFail(Canvas& dst);
  void drawChoose(Canvas& dst);
  void drawPick(Canvas& dst);
  void stepFilter(int by);
  void toggle(const std::string& id);

  // --- folder dialogs (app/choose_folder.cpp) --------------------------------
  void pickFolder(const std::string& title, std::function<void(std::string)> then);
  void chooseGame();
  void chooseRoot();

  // --- build (build/build.cpp; the output: build/output.cpp) ----------------
  void build();
  buildEnd runBuild(const buildJob& job, std::FILE* logf);
  void finish(const buildJob& job, buildEnd end, std::FILE* logf);
  // How runBuild fetches one source: the kept archives under the build root, the
  // stop flag, progress into `dl`, notes into the output.
  fetchOptions fetchOptionsFor(const buildJob& job, const std::string& root,
                               const std::string& repo, std::FILE* logf, std::string* refused);
  // Sets `dl` under mu: the repository and how far it came; an empty repository
  // when no download runs.
  void showDownload(const std::string& repo = {}, const downloadProgress& p = {});
  void setReason(const std::string& s);
  void cancel();
  // Appends build output to the log and the screen lines; never waits for mu
  // (text that finds it taken goes in with the next call).
  void out(std::string_view s, std::FILE* logf);
  // The same for the screen lines alone.
  void show(std::string_view s);
  // A running setup's whole output, to its end: to the log (in large writes
  // during a flood, and all of it whenever the output pauses) and the screen lines.
  void takeOutput(term::Proc& p, std::FILE* logf);
  void addOut(std::string_view s);  // with mu held
  // Frame loop: output that waits in the backlog goes to the screen lines, so a
  // setup that falls silent right after a piece is still seen whole.
  void takeBacklog();
  // Ends the output: what waits goes in, bytes of an unfinished character become
  // U+FFFD. Waits for mu.
  void endOut();

  // --- playing and shortcuts (build/launch.cpp, build/launch_*.cpp) ---------
  void play(const std::string& p);
  void desktop();

  // --- all-games launcher (app/picker.cpp) ----------------------------------
  void toPicker();
  void pick(const entry& e);

  // --- screenshot tour (ui/tour.cpp) ----------------------------------------
  void shotScene();
  void saveShot(Canvas& dst);
};

// The update check's task body: stores the notice's tag and page in a.newTag and
// a.newURL under a.mu (empty texts when there is nothing to offer). Silent on
// every failure.
void updateCheck(App& a);

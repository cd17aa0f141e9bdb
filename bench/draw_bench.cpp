// Cost of drawing a frame: the start screen and the busiest screen (the failure
// screen with a long reason and a full tail), at scale 1 and 2; the failure screen
// with output lines as long as a screen line keeps, and the start screen with a
// build root of ten megabytes; the choice screen of 256 cards while it scrolls.
// Scripts: the start screen with a build root and
// game folder in Japanese, and the progress screen with its log panel showing
// twelve output lines in mixed scripts (CJK, Arabic, Hebrew, Thai, Devanagari,
// emoji), each against the same screen in Latin (argument 0 Latin, 1 scripts),
// with the system's faces loaded before the timing starts.
//   Draw     - recording the frame and comparing it with the last one (every tick)
//   Paint    - the same plus rasterising it (when something changed)
//   Cold     - the first frame of a new App: faces made, glyphs rasterised
//   Access   - Draw of the start, failure and progress screens (first argument 0,
//              1, 2) without and with a screen reader's tree recorded (second 0, 1)
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "app/app.h"
#include "core/embedded.h"
#include "core/paths.h"
#include "core/text.h"
#include "ui/access_tree.h"
#include "ui/canvas.h"
#include "ui/fallback.h"

namespace {

std::array<std::shared_ptr<FaceSource>, 3> sources() {
  std::array<std::shared_ptr<FaceSource>, 3> s;
  for (int i = 0; i < 3; i++) s[i] = makeFaceSource(embedded::font(i)).value;
  return s;
}

// A text of about n bytes without a break, made of dashes, digits and letters.
std::string unbroken(size_t n) {
  std::string s = "/start/";
  while (s.size() < n) s += "0123456789abcdef\u2014";
  return s + "/end";
}

// A game folder that the embedded manifest accepts.
std::string gameFolder(const manifest& m, const std::string& name = "Lanterns of Oszmar") {
  std::string dir =
      paths::join(std::filesystem::temp_directory_path().string(), "zemblo-bench", name);
  paths::mkdirAll(dir);
  for (const std::string& f : m.Game.Files) {
    std::string name = f.substr(0, f.find('|'));
    for (size_t i; (i = name.find('*')) != std::string::npos;) name.replace(i, 1, "game");
    paths::writeFile(paths::join(dir, name), "", 0644);
  }
  return dir;
}

std::unique_ptr<App> startApp(double k) {
  auto a = std::make_unique<App>();
  a->srcs = sources();
  a->m = loadManifest(embedded::manifest()).value;
  a->st.Root = "/home/player/zemblo";
  a->st.Game = gameFolder(a->m);
  a->found = "Found in your Steam library";
  a->k = k;
  return a;
}

std::unique_ptr<App> failApp(double k) {
  auto a = startApp(k);
  a->scr = scFail;
  a->logPath = "/home/player/zemblo/logs/build.log";
  a->reason =
      "the Visual Studio Build Tools did not install. Install them with 'Desktop development "
      "with C++', then run Setup.cmd again. The installer of the tools said that another "
      "installation was in progress and asked to try again when it has finished.";
  a->lines.clear();
  for (int i = 0; i < 40; i++)
    a->lines.push_back("[" + std::to_string(i % 11 + 1) + "/11] compiling src/game/world/region_" +
                       std::to_string(i) +
                       ".cpp with every warning turned on and a long command line that must "
                       "be shortened in the middle to fit the panel");
  return a;
}

// What a setup that printed ten megabytes per line leaves: screen lines of
// their first and last 4096 characters.
std::unique_ptr<App> failAppLongLines(double k) {
  auto a = failApp(k);
  for (std::string& line : a->lines) {
    line = unbroken(100000);
    text::keepEnds(line, 4096);
  }
  return a;
}

// A state file whose build root is ten megabytes long.
std::unique_ptr<App> startAppLongRoot(double k) {
  auto a = startApp(k);
  a->st.Root = unbroken(10'000'000);
  return a;
}

// The failure screen's body drawn with the widgets, as its layout has it: the
// title, the wrapped reason, the log panel with a tail of 12 lines and the buttons.
void failBody(App& a, Canvas& c) {
  a.text(c, "The build stopped", 36, 120, 24, bold, bad);
  std::vector<std::string> r = a.wrap(a.reason, 16, regular, 828);
  for (size_t i = 0; i < r.size(); i++) a.text(c, r[i], 36, 160 + 24.0 * i, 16, regular, ink);
  double top = std::max(220.0, 160 + 24.0 * r.size() + 8);
  a.round(c, 36, top, 828, 506 - top, 8, logPanel);
  size_t from = a.lines.size() - 12;
  for (size_t j = 0; j < 12 && top + 12 + 16.5 * j < 490; j++)
    a.text(c, a.fit(a.lines[from + j], 12, mono, 796), 52, top + 12 + 16.5 * j, 12, mono, dim);
  a.button(c, 36, 518, 160, 40, "Back", false, true, [] {});
  a.button(c, 208, 518, 160, 40, "Open the log", false, true, [] {});
  a.button(c, 664, 518, 200, 40, "Try again", true, true, [] {});
}

template <class Body>
void run(benchmark::State& state, std::unique_ptr<App> a, Body body, bool paint) {
  Canvas c(int(LW * a->k), int(LH * a->k));
  body(*a, c);
  c.flush();
  for (auto _ : state) {
    body(*a, c);
    benchmark::DoNotOptimize(c.flush(paint));
  }
}

void draw(App& a, Canvas& c) {
  a.Draw(c);
}
// The chrome as Draw makes it, with the synthetic failure body in place of the screen's.
void drawSyntheticFail(App& a, Canvas& c) {
  a.scr = -1;
  a.Draw(c);
  failBody(a, c);
}

void BM_DrawStart(benchmark::State& s) {
  run(s, startApp(s.range(0)), draw, false);
}
void BM_PaintStart(benchmark::State& s) {
  run(s, startApp(s.range(0)), draw, true);
}
void BM_DrawFail(benchmark::State& s) {
  run(s, failApp(s.range(0)), draw, false);
}
void BM_PaintFail(benchmark::State& s) {
  run(s, failApp(s.range(0)), draw, true);
}
void BM_DrawFailSynthetic(benchmark::State& s) {
  run(s, failApp(s.range(0)), drawSyntheticFail, false);
}
void BM_PaintFailSynthetic(benchmark::State& s) {
  run(s, failApp(s.range(0)), drawSyntheticFail, true);
}

void BM_DrawFailLongLines(benchmark::State& s) {
  run(s, failAppLongLines(s.range(0)), draw, false);
}
void BM_DrawStartLongRoot(benchmark::State& s) {
  run(s, startAppLongRoot(s.range(0)), draw, false);
}

// The choice screen of a manifest with the most choices it may offer, scrolled a
// little further every frame (as a wheel or a dragged bar does): the list's
// region is recorded, compared and repainted each time.
void BM_ScrollChoices(benchmark::State& s) {
  auto a = startApp(double(s.range(0)));
  a->m.Choices.clear();
  for (size_t i = 0; i < maxChoices; i++)
    a->m.Choices.push_back({"t" + std::to_string(i), "Target number " + std::to_string(i),
                            i % 3 ? "Its own toolchain, downloaded the first time" : ""});
  a->st.Picked = std::vector<std::string>{"t0", "t7", "t100", "t255"};
  a->scr = scChoose;
  Canvas c(int(LW * a->k), int(LH * a->k));
  a->Draw(c);
  c.flush();
  double step = 0;
  for (auto _ : s) {
    step += 13;
    a->scroll.top = std::fmod(step, 86 * 64 - 8 - 320);
    a->Draw(c);
    benchmark::DoNotOptimize(c.flush());
  }
}

// The same screens with the fallback faces on, in Latin or in every script.
std::unique_ptr<App> startAppScripts(bool scripts) {
  auto a = startApp(1);
  a->fallbackFaces = true;
  if (scripts) {
    a->st.Root = "/home/\u7530\u4E2D\u592A\u90CE/\u30B2\u30FC\u30E0/zemblo";
    a->st.Game = gameFolder(a->m, "\u30AA\u30BA\u30DE\u30FC\u30EB\u306E\u706F");
  } else {
    a->st.Root = "/home/tanaka-taro/games/zemblo";
  }
  return a;
}

std::unique_ptr<App> workAppScripts(bool scripts) {
  auto a = startAppScripts(false);
  a->scr = scWork;
  a->details = true;
  a->steps = 11;
  a->step = 4;
  a->stepText = "Lanterns of Oszmar: finding every function";
  const char* mixed[] = {
      "[2/11] \u30B2\u30FC\u30E0\u306E\u30D5\u30A1\u30A4\u30EB\u3092\u30B3\u30D4\u30FC"
      "\u3057\u3066\u3044\u307E\u3059 game\\",
      "  \u5DF2\u7ECF\u5728 game\\ \u4E2D (\u8DF3\u8FC7).",
      "  \uAC8C\uC784 \uD30C\uC77C\uC744 \uBCF5\uC0AC\uD558\uB294 \uC911",
      "[3/11] \u0645\u0644\u0641 \u0627\u0644\u0644\u0639\u0628\u0629 game.exe (12 MB)",
      "  \u05D4\u05E7\u05D5\u05D1\u05E5 \u05DB\u05D1\u05E8 \u05E7\u05D9\u05D9\u05DD "
      "(\u05D3\u05D9\u05DC\u05D5\u05D2).",
      "  \u0E01\u0E33\u0E25\u0E31\u0E07\u0E04\u0E31\u0E14\u0E25\u0E2D\u0E01\u0E44"
      "\u0E1F\u0E25\u0E4C",
      "  \u092B\u093C\u093E\u0907\u0932 \u0915\u0949\u092A\u0940 \u0939\u094B "
      "\u0930\u0939\u0940 \u0939\u0948",
      "[4/11] done \u2713 \U0001F44D\U0001F3FD next \u2192 \U0001F3AE",
      "  \u0418\u0434\u0451\u0442 \u0440\u0430\u0437\u0431\u043E\u0440 \u2026",
      "  C:\\Users\\\u7530\u4E2D\\AppData\\Local\\zemblo\\build.log",
      "  /home/\u0645\u062D\u0645\u062F/zemblo/oszmar-zemblo/tools",
      "  \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1EF\U0001F1F5 \u00E9\u00E8 "
      "\u03B1\u03B2\u03B3",
  };
  a->lines.clear();
  for (int i = 0; i < 12; i++)
    a->lines.push_back(scripts ? mixed[i]
                               : "[" + std::to_string(i % 11 + 1) +
                                     "/11] copying the game's files into game\\ (line " +
                                     std::to_string(i) + ")");
  return a;
}

// Timed once the faces the screen asks for have arrived.
void runSettled(benchmark::State& state, std::unique_ptr<App> a, bool paint) {
  Canvas c(LW, LH);
  draw(*a, c);
  c.flush();
  fallback::waitIdle();
  run(state, std::move(a), draw, paint);
}

void BM_DrawStartScripts(benchmark::State& s) {
  runSettled(s, startAppScripts(s.range(0)), false);
}
void BM_PaintStartScripts(benchmark::State& s) {
  runSettled(s, startAppScripts(s.range(0)), true);
}
void BM_DrawWorkScripts(benchmark::State& s) {
  runSettled(s, workAppScripts(s.range(0)), false);
}
void BM_PaintWorkScripts(benchmark::State& s) {
  runSettled(s, workAppScripts(s.range(0)), true);
}

void BM_DrawAccess(benchmark::State& s) {
  std::unique_ptr<App> a = s.range(0) == 0   ? startApp(1)
                           : s.range(0) == 1 ? failApp(1)
                                             : workAppScripts(false);
  if (s.range(1)) a->access = std::make_shared<AccessRecorder>();
  run(s, std::move(a), draw, false);
}

void BM_ColdFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto a = startApp(1);
    Canvas c(LW, LH);
    a->Draw(c);
    c.flush();
  }
}

BENCHMARK(BM_DrawStart)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStart)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFail)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFail)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFailSynthetic)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFailSynthetic)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFailLongLines)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawStartLongRoot)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollChoices)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawStartScripts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStartScripts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawWorkScripts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintWorkScripts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawAccess)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

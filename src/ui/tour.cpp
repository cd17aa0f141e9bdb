// The screenshot tour (-shots): every screen with sample data, one picture per
// scene, then the end. Scene n is set at tick 8n + 1 and pictured at tick 8n + 7.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "core/translate.h"
#include "ui/canvas.h"

namespace {

const std::string sampleStep = "Dunmarrow: finding every function (about 15 minutes, once)";

const std::vector<std::string> sampleLines = {
    "[2/11] Copying your own copy of Dunmarrow into game\\",
    "  Already in game\\ (skipping).",
    "",
    "[3/11] Dunmarrow: reading what DUNMARROW.EXE is made of (seconds)",
    "  Already done (skipping).",
    "",
    "[4/11] " + sampleStep,
    "  Disassembling...",
};

const std::vector<std::string> failLines = {
    "",
    "[1/11] Checking the tools the pipeline needs",
    "  Python: py -3",
    "  Visual Studio 2022 with the C++ tools is not installed.",
    "  Install the Visual Studio 2022 Build Tools with the C++ workload now (winget, about 3 GB, "
    "asks for admin)? yes",
    "",
    "Setup stopped: the Visual Studio Build Tools did not install. Install them with 'Desktop "
    "development with C++', then run Setup.cmd again.",
};

const char* failReason =
    "the Visual Studio Build Tools did not install. Install them with 'Desktop development with "
    "C++', then run Setup.cmd again.";

// A game-file pattern's first alternative made into a file name: "*" becomes
// "game" and "?" becomes "x".
std::string sampleName(const std::string& pattern) {
  std::string out;
  for (char c : pattern.substr(0, pattern.find('|'))) {
    if (c == '*')
      out += "game";
    else if (c == '?')
      out += 'x';
    else
      out += c;
  }
  return out;
}

// A Steam library in the temporary folder holding empty game files; returns the
// game's folder. Errors are ignored: the scene then shows the game not found.
std::string fakeSteamGame(const manifest& m) {
  std::string dir =
      paths::join(paths::tempDir(), "SteamLibrary", "steamapps", "common", m.Game.Steam);
  paths::mkdirAll(dir, 0755);
  for (const std::string& pattern : m.Game.Files) {
    std::string file = paths::join(dir, sampleName(pattern));
    paths::mkdirAll(paths::dir(file), 0755);
    paths::writeFile(file, "", 0644);
  }
  return dir;
}

// With ZEMBLO_TOUR_SHOWN naming a file (the window test's hook), the tour stops
// once a picture's frame is on the screen: it writes the picture's number into
// that file and goes on when the file is gone (after a minute at most).
void letTheWindowBeSeen(int picture) {
  const char* file = std::getenv("ZEMBLO_TOUR_SHOWN");
  if (!file || !*file) return;
  if (paths::writeFile(file, std::to_string(picture), 0644)) return;
  for (int i = 0; i < 6000 && paths::fileExists(file); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// With ZEMBLO_TOUR_GLYPHS naming a file (the tests of the tour in every
// language), each picture adds a line to it: its number and how many glyphs of
// its texts are the missing-glyph box.
void tellMissingGlyphs(int picture, const Canvas& dst) {
  const char* file = std::getenv("ZEMBLO_TOUR_GLYPHS");
  if (!file || !*file) return;
  Result<std::string> was = paths::readFile(file);
  std::string line = std::to_string(picture) + " " + std::to_string(dst.missingGlyphs()) + "\n";
  paths::writeFile(file, (was.err ? "" : was.value) + line, 0644);
}

}  // namespace

void App::shotScene() {
  // The last tick took a picture: its frame is what the window shows now.
  if (shotFrame == frame - 1) letTheWindowBeSeen(shotN - 1);
  if (frame % 8 != 1) return;
  if (scr == scPick) {
    quitting = shotN > 0;
    return;
  }
  std::lock_guard<std::mutex> l(mu);
  start = std::chrono::system_clock::now() - std::chrono::seconds(754);
  step = 4;
  steps = 11;
  stepText = sampleStep;
  msg.clear();
  lines.assign(sampleLines.begin(), sampleLines.end());
  switch (shotN) {
    case 0:
      scr = scStart;
      st.Game = fakeSteamGame(m);
      found = N_("Found in your Steam library");
      break;
    case 1:
      scr = scStart;
      st.Game.clear();
      break;
    case 2:
    case 3:
      scr = scWork;
      details = shotN == 3;
      break;
    case 4:
      scr = scDone;
      launchersIn = repoDir();
      launchers = {paths::join(launchersIn, "Dunmarrow (zemblo).cmd"),
                   paths::join(launchersIn, "Dunmarrow Deep (zemblo).cmd")};
      break;
    case 5:
      scr = scFail;
      logPath = paths::join(st.Root, "logs", "sample.log");  // "Open the log" shows active
      reason = failReason;
      lines.insert(lines.end(), failLines.begin(), failLines.end());
      break;
    case 6:
      if (m.Choices.empty()) {
        quitting = true;
        break;
      }
      scr = scChoose;
      st.Picked.emplace();
      for (size_t i = 0; i < m.Choices.size(); i += 4) st.Picked->push_back(m.Choices[i].ID);
      break;
    default:
      quitting = true;
  }
}

void App::saveShot(Canvas& dst) {
  dst.flush(true);  // the whole frame, painted afresh
  paths::mkdirAll(shots, 0755);
  std::string p = paths::join(shots, "screen-" + std::to_string(shotN) + ".png");
  // Through OutFile: a folder named outside the ANSI code page works on Windows too.
  Result<OutFile> f = OutFile::create(p, 0666);
  if (!f.err) dst.writePNG(f.value);
  tellMissingGlyphs(shotN, dst);
  shotN++;
}

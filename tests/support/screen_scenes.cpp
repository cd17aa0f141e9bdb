/*
 * Holds a fixed table of screen states and makes the sample App they are applied to. sampleApp
 * runs first: it creates the game folder under tmp and fills in the faces, host, manifest and
 * build root. A scene's set function then moves that App to one screen by writing just the fields
 * it needs. Some scenes append to lists, so each one expects a fresh App and the same tmp, not an
 * App that another scene has changed.
 */
#include "screen_scenes.h"

#include "core/paths.h"
#include "ui_faces.h"

namespace {

// Defined before the scenes because their ltr sets copy these lines while the table is being
// initialized, and initialization within a file follows the order of definition.
const std::vector<std::string> outputLines = {"[2/11] Copying the game", "  Already there.",
                                              "[3/11] Reading the game"};

// Shared by the start scene and sampleApp, so the folder shown is the one that was created.
std::string gameDir(const std::string& tmp) {
  return paths::join(tmp, "game");
}

const std::vector<ScreenScene> scenes = {
    {"start, found",
     [](App& a, const std::string& tmp) {
       a.scr = scStart;
       a.st.Game = gameDir(tmp);
       a.found = "Found in your Steam library";
     },
     {}},
    {"start, not found, with an update notice",
     [](App& a, const std::string&) {
       a.scr = scStart;
       a.newTag = "v9.9.9";
     },
     {}},
    {"progress with details",
     [](App& a, const std::string&) {
       a.scr = scWork;
       a.details = true;
       a.step = 4;
       a.steps = 11;
       a.stepText = "Disassembling";
       a.lines.assign(outputLines.begin(), outputLines.end());
     },
     {outputLines.begin(), outputLines.end()}},
    {"done, two launchers",
     [](App& a, const std::string& tmp) {
       a.scr = scDone;
       a.launchersIn = paths::join(tmp, "root/tq-zemblo");
       a.launchers = {paths::join(a.launchersIn, "Test Quest (zemblo).sh"),
                      paths::join(a.launchersIn, "Test Quest Deep (zemblo).sh")};
     },
     {}},
    {"failure",
     [](App& a, const std::string&) {
       a.scr = scFail;
       a.reason = "the setup could not find Python.";
       a.logPath = "x";
       a.lines.assign(outputLines.begin(), outputLines.end());
     },
     {outputLines.begin(), outputLines.end()}},
    {"choices, five",
     [](App& a, const std::string&) {
       a.scr = scChoose;
       // Even numbers get a note: c0, c2 and c4 have one, c1 and c3 do not, so rows of both kinds
       // alternate.
       for (int i = 0; i < 5; i++)
         a.m.Choices.push_back(
             {"c" + std::to_string(i), "Target " + std::to_string(i), i % 2 ? "" : "A note"});
       a.st.Picked = std::vector<std::string>{"c0", "c4"};
     },
     {}},
    {"choices, forty (a scroll bar)",
     [](App& a, const std::string&) {
       a.scr = scChoose;
       for (int i = 0; i < 40; i++)
         a.m.Choices.push_back({"c" + std::to_string(i), "Target " + std::to_string(i), ""});
     },
     {}},
    {"choices, all ticked",
     [](App& a, const std::string&) {
       a.scr = scChoose;
       for (int i = 0; i < 3; i++)
         a.m.Choices.push_back({"c" + std::to_string(i), "Target " + std::to_string(i), ""});
       // Names every id the loop made; a choice added there needs its id here too for the scene to
       // stay "all ticked".
       a.st.Picked = std::vector<std::string>{"c0", "c1", "c2"};
     },
     {}},
    {"picker",
     [](App& a, const std::string&) {
       a.games.emplace();
       for (int i = 0; i < 5; i++)
         a.games->push_back(
             {"q/g" + std::to_string(i), "Game " + std::to_string(i), i < 3 ? "Mac" : "Amiga"});
       // Called once the list is filled. The flags are set after it, one per game in list order:
       // games 0 and 3 count as built.
       a.toPicker();
       a.isBuilt = {true, false, false, true, false};
     },
     {}},
    {"done in the all-games launcher (the header's button)",
     [](App& a, const std::string& tmp) {
       a.games.emplace();
       a.games->push_back({"q/g", "Game", "Mac"});
       a.scr = scDone;
       a.launchersIn = paths::join(tmp, "root/tq-zemblo");
     },
     {}},
};

}  // namespace

const std::vector<ScreenScene>& screenScenes() {
  return scenes;
}

void sampleApp(App& a, Host& host, const std::string& tmp) {
  paths::mkdirAll(gameDir(tmp), 0755);
  // An empty file is enough here; its name has to match the one entry in Game.Files below.
  paths::writeFile(paths::join(gameDir(tmp), "tq.exe"), "", 0644);
  a.srcs = testFaceSources();
  a.host = &host;
  a.m.Title = "Test Quest";
  a.m.Repo = "quarnvale/tq-zemblo";
  a.m.Game.Name = "Test Quest";
  a.m.Game.Files = {"tq.exe"};
  a.st.Root = paths::join(tmp, "root");
  a.start = std::chrono::system_clock::now();
}

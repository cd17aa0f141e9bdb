// Start-up: the command line, the launcher log, the application record, the
// optional build and update check, then the window's frame loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app.h"
#include "console.h"
#include "embedded.h"
#include "flags.h"
#include "guard.h"
#include "http.h"
#include "log.h"
#include "update_check.h"
#include "window.h"

namespace {

int run(const Flags& flags, const std::string& program) {
  note("start " + program + " " + std::string(embedded::version()) + " (" +
       std::string(embedded::commit()) + ")");
  if (Error e = http::loadBases()) fatal(e);
  auto made = newApp(flags.all);
  if (made.err) fatal(made.err);
  App& app = *made.value.release();  // lives until the process ends
  app.shots = flags.shots;
  if (flags.build) app.build();
  std::string version(embedded::version());
  if (version.rfind("v", 0) == 0 && app.shots.empty() && !app.games)
    app.tasks.run([&app] { updateCheck(app); });
  std::string title = app.games ? "Zemblo launcher " + version
                                : app.m.Title + " \u2014 zemblo installer " + version;
  if (Error e = runLoop(app, title)) fatal(e);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words = commandWords(argc, argv);
  std::string program = words.empty() ? "zemblo-installer" : words[0];
  if (!words.empty()) words.erase(words.begin());
  FlagsResult parsed = parseFlags(program, words, embedded::all() == "true");
  if (parsed.outcome != FlagsOutcome::run) {
    useParentConsole();
    std::cerr << parsed.message;
    return parsed.outcome == FlagsOutcome::help ? 0 : 2;
  }
  armGuard();
  try {
    run(parsed.flags, program);
  } catch (const std::exception& e) {
    panic(e.what());
  } catch (...) {
    panic("unknown exception");
  }
  // Background tasks still running (an update check, a download) end with the process.
  std::fflush(nullptr);
  std::_Exit(0);
}

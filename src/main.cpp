// Start-up: the command line, the launcher log, the application record, the
// optional build and update check, then the window's frame loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/app.h"
#include "core/console.h"
#include "core/embedded.h"
#include "core/flags.h"
#include "core/guard.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/portable.h"
#include "core/temp_archives.h"
#include "core/translate.h"
#include "net/http.h"
#include "ui/new_app.h"
#include "window/frame_loop.h"
#include "window/input_method.h"
#include "window/window.h"

namespace {

int run(const Flags& flags, const std::string& program) {
  prepareInputMethod();  // before the first thread
  // A stop signal from here on is a close request, also before the window is up
  // (a -build download may have begun): the loop ends at its first tick.
  watchSignals();
  note("start %s %s (%s)", {program, embedded::version(), embedded::commit()});
  if (Error e = http::loadBases()) fatal(e);
  auto made = newApp(flags.all, translate::language());
  if (made.err) fatal(made.err);
  App& app = *made.value.release();  // lives until the process ends
  app.shots = flags.shots;
  if (Error e = checkDisplay(!app.shots.empty())) fatal(e);  // before a -build starts anything
  // Archives that a killed run left behind; off the way to the first frame.
  app.tasks.run([] { tempArchives::removeStale(paths::tempDir()); });
  if (flags.build) app.build();
  std::string version(embedded::version());
  if (version.rfind("v", 0) == 0 && app.shots.empty() && !app.games)
    app.tasks.run([&app] { updateCheck(app); });
  // TRANSLATORS: the window's title; %s is the version. "Zemblo" is a name.
  std::string title = app.games ? tr("Zemblo launcher %s", version)
                                // TRANSLATORS: the window's title; %1$s is the game's
                                // title, %2$s the installer's version. "zemblo" is a name.
                                : tr("%s \u2014 zemblo installer %s", app.m.Title, version);
  Error err = runLoop(app, title);
  app.awaitKills();  // the window is gone; a setup's tree is still being ended
  if (err) fatal(err);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ZEMBLO_NO_PORTABLE
  portable::forbid();  // before anything reads the folders
#endif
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
  // Background tasks still running (an update check, a download) end with the
  // process; an archive being downloaded goes with them.
  tempArchives::removeAll();
  std::fflush(nullptr);
  std::_Exit(0);
}

// The build run: from the saved choices to the exit code. `build` resets the
// progress, opens the build log and starts the build task; the task downloads
// the sources, runs the setup command in a pseudo console (runBuild) and ends
// with `finish`, which settles the reason, closes the logs and queues the screen
// change for the frame loop.
//
// How the build task is kept apart from the frame loop:
// - The task works on a buildJob: copies of the manifest, of `commit` and of the
//   state taken when the build starts. Whatever the player does later (a folder
//   dialog, ticks, a pick in the all-games launcher) cannot race with it.
// - At most one build task runs at a time (`buildRunning`, under mu; cleared by
//   the task's queued closure on the frame loop). A build pressed while a
//   cancelled task is still ending is remembered in `buildQueued` and started by
//   that closure, so the press is not lost and the two never share the fields.
// - A cancel raises the job's stop flag. In the download phase that aborts the
//   running transfer and the task ends without starting the setup. The flag is
//   raised and read under mu together with `pid`, so a cancel that comes after
//   the downloads but before the setup's pid is known still stops it: the task
//   sees the flag where it would set the pid and kills what it just started.
// - A build counts as cancelled (code -2) when its stop flag was raised: by
//   cancel, which also leaves the progress screen, or by closing the window.
// - Cancel changes the screen at once and kills the setup's tree on a thread of
//   its own (killOff): a kill waits for the tree to be gone, up to ten seconds,
//   and the frame loop goes on meanwhile.
#include <mutex>
#include <system_error>

#include "app/app.h"
#include "build/build_log.h"
#include "build/pump.h"
#include "core/console.h"
#include "core/held.h"
#include "core/log.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/translate.h"
#include "net/fetch.h"
#include "net/http.h"
#include "net/proxy.h"
#include "term.h"

namespace {

// TRANSLATORS: the first step's text on the progress screen. "zemblo" is a name.
const char* const firstStep = N_("Getting the zemblo's source");
const char* const stoppedMsg = N_("Stopped. Build again to carry on: finished steps are kept.");
// After the setup's command line: what the setup finds when it asks a question.
const char* const emptyInput =
    "(the setup's input is empty: the installer answers no questions)\n";
// In the build log when the output ended while something the setup started still
// held the terminal after the setup's own exit.
const char* const stillRunning =
    "\n== a process the setup started is still running; it was left alone\n";

std::string downloadReason(const std::string& repo, const Error& err) {
  if (err.text().find(http::proxyNeedsPassword) != std::string::npos)
    // TRANSLATORS: %s is a repository, such as "quarnvale/dunmarrow".
    return tr(
        "Could not download %s: the proxy asks for a password, which the installer cannot "
        "give. Set a proxy without one, or none, and try again.",
        repo);
  // TRANSLATORS: %s is a repository, such as "quarnvale/dunmarrow".
  return tr("Could not download %s. Check the internet connection and try again.", repo);
}

std::string repoDirOf(const buildJob& job) {
  return paths::join(job.st.Root, job.m.name());
}

// The project itself at the installer's revision, then the manifest's sources.
std::vector<source> sourcesOf(const buildJob& job) {
  std::vector<source> all{{job.m.Repo, job.commit, job.m.name()}};
  all.insert(all.end(), job.m.Sources.begin(), job.m.Sources.end());
  return all;
}

// Whether a source folder stays strictly inside the build root: not absolute,
// not the root itself, and no ".." that climbs out. In the all-games launcher
// the manifest comes from the network, so this is checked before any download.
bool staysInside(const std::string& dir) {
  if (dir.empty() || paths::isAbs(dir)) return false;
  std::string c = paths::clean(dir);
  if (c == "." || c == "..") return false;
  return c.rfind(std::string("..") + paths::sep, 0) != 0;
}

// Whether files can be made in the folder, made with its parents when missing:
// a build root that cannot be written is said to be one, not a download failure.
Error canWriteIn(const std::string& folder) {
  if (Error e = paths::mkdirAll(folder, 0755)) return e;
  Result<OutFile> probe = OutFile::temp(folder, ".zemblo-", ".probe");
  probe.value.discard();
  return probe.err;
}

// The setup command with its placeholders filled: "{game}" first, then "{choices}".
std::vector<std::string> setupCommand(const buildJob& job) {
  std::vector<std::string> args = perOS(job.m.Setup);
  std::string choices =
      text::joinWith(job.m.picked(job.st.Picked.value_or(std::vector<std::string>{})), ",");
  for (std::string& a : args)
    a = text::replaceAll(text::replaceAll(a, "{game}", job.st.Game), "{choices}", choices);
  return args;
}

// The frame loop's part of a build's end: launchers, the screen, the state
// file, and a build that was pressed while this one was ending. All of it is
// about the job's folders: a folder dialog that answered during the build has
// changed App.st for the next build, not where this one built. So the launchers
// are those of the job's build folder, and the state file records the revision
// built together with the folders it was built with (the answer reaches the
// file when the next build starts).
void afterBuild(App& a, buildEnd end, const buildJob& job) {
  a.findLaunchers(repoDirOf(job), job.m.Play);
  if (end.ok() && !a.launchers.empty()) {
    a.st.Built = job.commit;
    state built = job.st;
    built.Built = job.commit;
    a.save(built);
    a.scr = scDone;
  } else if (end.was != buildEnd::cancelled) {
    a.scr = scFail;
  }
  {
    std::lock_guard<std::mutex> l(a.mu);
    a.buildRunning = false;
  }
  if (a.buildQueued) {
    a.buildQueued = false;
    a.build();
  }
}

// The text after "Setup stopped:" in the newest screen line that holds it; none
// when no line still among the screen lines does. Called with mu held.
std::optional<std::string> stopText(const App& a) {
  if (a.stopNote.inLine) return a.stopNote.text;
  if (a.stopNote.line >= a.linesGone) return a.stopNote.lineText;
  return std::nullopt;
}

}  // namespace

std::string buildEnd::text() const {
  switch (was) {
    case exited:
      return std::to_string(code);
    case notRun:
      return "-1";
    case cancelled:
      return "-2";
  }
  return "-1";
}

void App::build() {
  if (!m.isGame(st.Game)) return;
  {
    std::lock_guard<std::mutex> l(mu);
    if (buildRunning) {
      buildQueued = true;
      return;
    }
    buildRunning = true;
  }
  save();
  auto job = std::make_shared<buildJob>(
      buildJob{m, commit, st, std::make_shared<std::atomic<bool>>(false)});
  std::chrono::system_clock::time_point at = std::chrono::system_clock::now();
  {
    std::lock_guard<std::mutex> l(mu);
    buildStop = job->stop;
    scr = scWork;
    msg.clear();
    details = false;
    lines = {""};
    linesGone = 0;
    stopNote = {};
    pending.clear();
    step = steps = 0;
    stepText = tr(firstStep);
    reason.clear();
    dl = {};
    start = at;
  }
  std::string logs = paths::join(st.Root, "logs");
  paths::mkdirAll(logs, 0755);
  newLog made = createNewBuildLog(logs, m.name(), at);
  auto log = std::make_shared<LogFile>(std::move(made.file));
  // No build log: nothing for "Open the log" to open.
  logPath = *log ? made.path : std::string();
  if (*log) {
    std::fprintf(log->get(),
                 "zemblo installer: %s at %s, %s/%s\ngame: %s\nbuilding in: %s\nlanguage: %s\n",
                 m.Repo.c_str(), commit.c_str(), systemName(), archName(), st.Game.c_str(),
                 repoDir().c_str(), translate::language().c_str());
    std::fprintf(log->get(), "%s\n", proxy::logLine().c_str());
    // Last in the header: which copy of the game the check found.
    if (std::string copyText = copyLine(); !copyText.empty())
      std::fprintf(log->get(), "%s\n", copyText.c_str());
    std::fflush(log->get());
  }
  try {
    tasks.run([this, job, log] {
      buildEnd end = runBuild(*job, log->get());
      endOut();
      finish(*job, end, log->release());
    });
  } catch (const std::system_error& e) {
    // No thread for the build: it ends here, on the failure screen.
    // TRANSLATORS: %s is the system's error (in English).
    setReason(tr("Could not start the build: %s.", e.what()));
    finish(*job, buildEnd{}, log->release());
  }
}

buildEnd App::runBuild(const buildJob& job, std::FILE* logf) {
  std::vector<source> sources = sourcesOf(job);
  for (const source& s : sources) {
    if (staysInside(s.Dir)) continue;
    out(format("%s: a path outside the folder\n", s.Dir.c_str()), logf);
    // TRANSLATORS: %s is a folder named in the game's description (its manifest).
    setReason(tr("The manifest puts %s outside the build folder.", s.Dir));
    return {};
  }
  const std::string root = job.st.Root.empty() ? "." : job.st.Root;  // "": the working folder
  if (Error err = canWriteIn(root)) {
    out(err.text() + "\n", logf);
    // TRANSLATORS: %1$s is the build folder, %2$s the system's error (in English).
    setReason(tr("Could not write to the build folder %s: %s.", root, err.text()));
    return {};
  }
  // A file that another program held past the time names the failure.
  held::Watch heldFiles([this, logf](const std::string& line) { out(line + "\n", logf); });
  for (const source& s : sources) {
    out(format("Downloading %s (%s)\n", s.Repo.c_str(), s.Ref.c_str()), logf);
    std::string refused;
    Error err = fetch(s.Repo, s.Ref, paths::join(job.st.Root, s.Dir),
                      fetchOptionsFor(job, root, s.Repo, logf, &refused));
    showDownload();
    if (err) out(err.text() + "\n", logf);
    if (job.stop->load()) return {};  // cancelled: no download reason, and no setup
    if (err && !heldFiles.gaveUp().empty()) {
      // TRANSLATORS: %s is a file's path.
      setReason(
          tr("Another program (a virus scanner or an indexer?) kept %s open for over 10 s. "
             "Try again.",
             heldFiles.gaveUp()));
      return {};
    }
    if (err) {
      // TRANSLATORS: %1$s is a repository, %2$s why its archive is refused (such as "two of
      // its entries overlap").
      setReason(refused.empty()
                    ? downloadReason(s.Repo, err)
                    : tr("The source archive of %s cannot be unpacked: %s.", s.Repo, refused));
      return {};
    }
  }

  std::vector<std::string> args = setupCommand(job);
  if (args.empty()) {
    // TRANSLATORS: %s is the system's key: "windows", "linux" or "darwin".
    setReason(tr("This installer has no setup command for %s.", osKey));
    return {};
  }
  out("\n> " + text::joinWith(args, " ") + "\n" + emptyInput, logf);
  std::string err;
  consoleForSetup();
  std::unique_ptr<term::Proc> proc =
      term::Start(repoDirOf(job), args[0], {args.begin() + 1, args.end()}, err);
  if (!proc) {
    out(err + "\n", logf);
    // TRANSLATORS: %s is the system's error (in English).
    setReason(tr("Could not start the setup: %s", err));
    return {};
  }
  bool stopped;
  {
    std::lock_guard<std::mutex> l(mu);
    stopped = job.stop->load();
    if (!stopped) pid = proc->Pid;
  }
  if (stopped) {  // cancelled while the setup was being started
    killTree(proc->Pid);
    // What it printed before the kill is read and dropped: a pseudo console
    // closes only once its output has been taken, and Wait waits for that.
    pumpOutput(*proc, [](std::string_view) {});
    proc->Wait();
    return {};
  }
  takeOutput(*proc, logf);
  if (proc->Detached() && logf) writeTranscript(logf, stillRunning);
  return buildEnd::exit(proc->Wait());
}

fetchOptions App::fetchOptionsFor(const buildJob& job, const std::string& root,
                                  const std::string& repo, std::FILE* logf, std::string* refused) {
  fetchOptions o;
  o.cache = paths::join(root, ".cache");
  o.hooks.stop = job.stop.get();
  o.hooks.progress = [this, repo](const downloadProgress& p) { showDownload(repo, p); };
  o.hooks.note = [this, logf](const std::string& line) { out(line + "\n", logf); };
  o.unpacking = [this] { showDownload(); };
  o.refused = refused;
  return o;
}

void App::showDownload(const std::string& repo, const downloadProgress& p) {
  std::lock_guard<std::mutex> l(mu);
  static_cast<downloadProgress&>(dl) = p;
  dl.repo = repo;
}

void App::finish(const buildJob& job, buildEnd end, std::FILE* logf) {
  std::lock_guard<std::mutex> l(mu);
  LogFile log(logf);  // closed before the lock is released
  pid = 0;
  if (job.stop->load()) end = {buildEnd::cancelled, 0};
  later.push_back([this, end, job] { afterBuild(*this, end, job); });
  if (reason.empty()) {
    if (std::optional<std::string> stop = stopText(*this)) reason = text::trim(*stop);
  }
  const std::string code = end.text();
  if (reason.empty() && !end.ok())
    // TRANSLATORS: %s is the setup's exit code, a number (or one in hexadecimal on Windows).
    reason = tr("The setup ended with exit code %s.", code);
  if (!reason.empty()) reason = text::upperFirst(reason);
  if (log) {
    std::fprintf(log.get(), "\n== exit code %s after %s\n", code.c_str(),
                 elapsedText(secondsSince(start)).c_str());
    // logPath is written only by build, which waits for this task's closure.
    note("setup exit %s: %s (its output: %s)", {code, reason, logPath});
  } else {
    note("setup exit %s: %s", {code, reason});
  }
}

void App::setReason(const std::string& s) {
  std::lock_guard<std::mutex> l(mu);
  reason = s;
}

void App::cancel() {
  long long p;
  {
    std::lock_guard<std::mutex> l(mu);
    p = pid;
    scr = scStart;
    msg = tr(stoppedMsg);
    if (buildStop) buildStop->store(true);
  }
  killOff(p);
}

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
#include <mutex>

#include "app.h"
#include "build_log.h"
#include "console.h"
#include "fetch.h"
#include "log.h"
#include "paths.h"
#include "pump.h"
#include "term.h"
#include "text.h"

namespace {

const char* const firstStep = "Getting the zemblo's source";
const char* const stoppedMsg = "Stopped. Build again to carry on: finished steps are kept.";

std::string downloadReason(const std::string& repo) {
  return "Could not download " + repo + ". Check the internet connection and try again.";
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
// file, and a build that was pressed while this one was ending.
void afterBuild(App& a, long long code, const std::string& built) {
  a.findLaunchers();
  if (code == 0 && !a.launchers.empty()) {
    a.st.Built = built;
    a.save();
    a.scr = scDone;
  } else if (code != -2) {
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

}  // namespace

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
    pending.clear();
    step = steps = 0;
    stepText = firstStep;
    reason.clear();
    start = at;
  }
  std::string logs = paths::join(st.Root, "logs");
  paths::mkdirAll(logs, 0755);
  logPath = paths::join(logs, buildLogName(m.name(), at));
  auto log = std::make_shared<LogFile>(std::move(createBuildLog(logPath).value));
  if (*log) {
    std::fprintf(log->get(), "zemblo installer: %s at %s, %s/%s\ngame: %s\nbuilding in: %s\n",
                 m.Repo.c_str(), commit.c_str(), systemName(), archName(), st.Game.c_str(),
                 repoDir().c_str());
    std::fflush(log->get());
  }
  tasks.run([this, job, log] {
    long long code = runBuild(*job, log->get());
    endOut();
    finish(*job, code, log->release());
  });
}

int App::runBuild(const buildJob& job, std::FILE* logf) {
  std::vector<source> sources = sourcesOf(job);
  for (const source& s : sources) {
    if (staysInside(s.Dir)) continue;
    out(format("%s: a path outside the folder\n", s.Dir.c_str()), logf);
    setReason(downloadReason(s.Repo));
    return -1;
  }
  for (const source& s : sources) {
    out(format("Downloading %s (%s)\n", s.Repo.c_str(), s.Ref.c_str()), logf);
    Error err = fetch(s.Repo, s.Ref, paths::join(job.st.Root, s.Dir), job.stop.get());
    if (err) out(err.text() + "\n", logf);
    if (job.stop->load()) return -1;  // cancelled: no download reason, and no setup
    if (err) {
      setReason(downloadReason(s.Repo));
      return -1;
    }
  }

  std::vector<std::string> args = setupCommand(job);
  if (args.empty()) {
    setReason(format("This installer has no setup command for %s.", osKey));
    return -1;
  }
  out("\n> " + text::joinWith(args, " ") + "\n", logf);
  std::string err;
  consoleForSetup();
  std::unique_ptr<term::Proc> proc =
      term::Start(repoDirOf(job), args[0], {args.begin() + 1, args.end()}, err);
  if (!proc) {
    out(err + "\n", logf);
    setReason("Could not start the setup: " + err);
    return -1;
  }
  bool stopped;
  {
    std::lock_guard<std::mutex> l(mu);
    stopped = job.stop->load();
    if (!stopped) pid = proc->Pid;
  }
  if (stopped) {  // cancelled while the setup was being started
    term::Kill(proc->Pid);
    proc->Wait();
    return -1;
  }
  pumpOutput(*proc, [this, logf](std::string_view s) { out(s, logf); });
  return int(proc->Wait());
}

void App::finish(const buildJob& job, long long code, std::FILE* logf) {
  std::lock_guard<std::mutex> l(mu);
  LogFile log(logf);  // closed before the lock is released
  pid = 0;
  if (job.stop->load()) code = -2;
  later.push_back([this, code, built = job.commit] { afterBuild(*this, code, built); });
  if (reason.empty()) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      size_t at = it->find("Setup stopped:");
      if (at == std::string::npos) continue;
      reason =
          text::trim(std::string_view(*it).substr(at + std::string_view("Setup stopped:").size()));
      break;
    }
  }
  if (reason.empty() && code != 0) reason = format("The setup ended with exit code %lld.", code);
  if (!reason.empty()) reason = text::upperFirst(reason);
  if (log) {
    std::fprintf(log.get(), "\n== exit code %lld after %s\n", code,
                 elapsedText(secondsSince(start)).c_str());
    // logPath is written only by build, which waits for this task's closure.
    note(format("setup exit %lld: %s (its output: %s)", code, reason.c_str(), logPath.c_str()));
  } else {
    note(format("setup exit %lld: %s", code, reason.c_str()));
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
    msg = stoppedMsg;
    if (buildStop) buildStop->store(true);
  }
  if (p != 0) term::Kill(p);
}

/*
 * Decides where the program keeps its configuration and builds, and holds that decision for the
 * whole process. layout runs decide at most once, and configFolder and defaultRoot both follow its
 * result. forbid has to come before the first call of layout, because the stored decision is not
 * made again.
 */
#include "core/portable.h"

#include <atomic>
#include <mutex>

#include "core/paths.h"
#include "core/translate.h"

namespace portable {
namespace {

std::once_flag once;
Layout current;
bool given = false;
std::atomic<bool> forbidden{false};

// Whether a file can be made in dir (and is removed again).
bool canWrite(const std::string& dir) {
  const std::string probe = paths::join(dir, ".write-test");
  if (paths::writeFile(probe, "", 0644)) return false;
  (void)paths::removeFile(probe);
  return true;
}

}  // namespace

Layout decide(const std::string& exeDir) {
  Layout l;
  if (forbidden || exeDir.empty() || !paths::fileExists(paths::join(exeDir, "portable.txt"))) return l;
  const std::string data = paths::join(exeDir, "zemblo-data");
  const std::string config = paths::join(data, "config");
  // An existing folder is no error for mkdirAll, so only the trial file finds one that is
  // read-only. data stays empty in that case.
  if (paths::mkdirAll(config) || !canWrite(config)) {
    l.mode = Mode::unwritable;
    return l;
  }
  l.mode = Mode::on;
  l.data = data;
  return l;
}

void forbid() {
  forbidden = true;
}

const Layout& layout() {
  std::call_once(once, [] {
    if (!given) current = decide(exeDir());
  });
  return current;
}

void setLayout(Layout l) {
  // Uses up the once flag, so that a later layout() does not decide again over the value set here.
  std::call_once(once, [] {});
  given = true;
  current = std::move(l);
}

std::string configFolder(const std::string& fallback) {
  const Layout& l = layout();
  if (l.mode == Mode::on) return paths::join(l.data, "config");
  // An unwritable portable copy ends up here too, like an ordinary installation.
  std::string cfg = paths::configDir();
  if (cfg.empty()) cfg = fallback;
  return paths::join(cfg, "zemblo-launcher");
}

std::string defaultRoot() {
  const Layout& l = layout();
  if (l.mode == Mode::on) return l.data;
  return paths::join(paths::home(), "zemblo");
}

std::string message(const Layout& l) {
  switch (l.mode) {
    case Mode::on:
      return tr("Portable copy: everything stays beside the installer.");
    case Mode::unwritable:
      return tr("The folder beside the installer cannot be written; using your usual folders.");
    case Mode::off:
      break;
  }
  return "";
}

}  // namespace portable

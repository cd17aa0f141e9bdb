// Playing and opening: start a process described per system, report a failed
// start, and leave a waiter behind that reaps the process when it ends. Also the
// names shown for launchers and used for their shortcuts.
#include "build/launch.h"

#include <memory>
#include <thread>

#include "app/app.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/translate.h"

namespace {

// The waiter: a thread that only waits for the process and releases it. It holds
// nothing of the App, so a game that outlives the installer's window keeps no
// part of it alive.
void waitInBackground(std::unique_ptr<term::Command::Running> r) {
  std::thread([r = std::move(r)] { r->Wait(); }).detach();
}

}  // namespace

void App::play(const std::string& p) {
  std::string err;
  auto r = playCommand(p).Start(err);
  if (!r) {
    // TRANSLATORS: after a Play button failed to start the game; %s is the system's error.
    msg = tr("Could not start it: %s", err);
    return;
  }
  waitInBackground(std::move(r));
}

void open(const std::string& path) {
  std::string err;
  auto r = openCommand(path).Start(err);
  if (r) waitInBackground(std::move(r));
}

std::string slug(const std::string& s) {
  std::string out;
  for (char c : text::lower(s)) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep)
      out += c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  if (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

std::string playLabel(const std::string& p) {
  std::string name = paths::stem(p);
  if (name.ends_with("(zemblo)")) name.resize(name.size() - std::string_view("(zemblo)").size());
  // TRANSLATORS: a Play button's label, 420 px wide in an 18 px bold face; %s is the
  // launcher's name, such as "Dunmarrow".
  return tr("Play %s", text::trim(name));
}

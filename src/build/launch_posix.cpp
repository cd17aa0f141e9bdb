// Playing, opening and shortcuts on systems other than Windows: launchers are
// shell scripts, files open with xdg-open (open on macOS), and shortcuts are
// ".desktop" entries in the applications menu and on the desktop.
#include <sys/stat.h>

#include "app/app.h"
#include "build/launch.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/translate.h"

#ifdef __APPLE__
static constexpr const char* opener = "open";
#else
static constexpr const char* opener = "xdg-open";
#endif

term::Command playCommand(const std::string& p) {
  term::Command c("/bin/sh", {p});
  c.dir = paths::dir(p);
  c.hidden = false;
  return c;
}

term::Command openCommand(const std::string& path) {
  // A relative path that starts with "-" would be read as an option.
  return term::Command(opener, {path.starts_with("-") ? "./" + path : path});
}

namespace {

// The desktop folder as xdg-user-dir names it, when that is an existing folder.
std::string desktopFolder() {
  std::string out, err;
  if (term::Command("xdg-user-dir", {"DESKTOP"}).Run(&out, err) != 0u) return "";
  std::string d = text::trim(out);
  return paths::isDir(d) ? d : "";
}

// Writes a shortcut file, replacing one of that name, with permission 0755.
Error writeShortcut(const std::string& file, const std::string& entry) {
  if (Error e = paths::writeFile(file, entry, 0755)) return e;
  if (::chmod(file.c_str(), 0755) != 0) return paths::sysError("chmod", file);
  return Error();
}

}  // namespace

void App::desktop() {
  std::vector<std::string> folders{paths::join(paths::home(), ".local", "share", "applications")};
  if (std::string d = desktopFolder(); !d.empty()) folders.push_back(d);
  for (const std::string& p : launchers) {
    std::string entry = desktopEntry(p), name = desktopFileName(m.name(), p);
    for (const std::string& folder : folders) {
      paths::mkdirAll(folder, 0755);  // a failure shows in the write
      if (Error e = writeShortcut(paths::join(folder, name), entry)) {
        // TRANSLATORS: %s is the system's error (in English).
        msg = tr("Could not make the shortcuts: %s", e.text());
        return;
      }
    }
  }
  msg = tr("The shortcuts are in your applications menu and on the desktop.");
}

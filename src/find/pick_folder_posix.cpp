// The folder dialog elsewhere: zenity, or kdialog when there is no zenity. The
// title is one argument of its own (no shell in between) and is also in
// PICK_TITLE, as on Windows.
#include "core/paths.h"
#include "find/pick_folder.h"
#include "lookpath.h"

term::Command folderDialog(const std::string& title) {
  std::string err;
  bool zenity = !term::LookPath("zenity", "", err).empty();
  term::Command c =
      zenity
          ? term::Command("zenity", {"--file-selection", "--directory", "--title=" + title})
          : term::Command("kdialog", {"--getexistingdirectory", paths::home(), "--title", title});
  c.env = term::EnvWith("PICK_TITLE", title);
  return c;
}

// A portable copy: with a file portable.txt beside the executable, the
// configuration folder (state files, launcher log) is zemblo-data/config beside
// it and the default build root zemblo-data/, so a copy on a stick or in a game
// folder carries everything. A build with ZEMBLO_PORTABLE off (the installed
// program of a system package) calls forbid() and never is portable.
#pragma once

#include <string>

namespace portable {

enum class Mode {
  off,         // no portable.txt: the usual folders
  on,          // the folders beside the executable
  unwritable,  // portable.txt, but its folder cannot be written: the usual folders
};

struct Layout {
  Mode mode = Mode::off;
  std::string data;  // "<exe folder>/zemblo-data" when on
};

// The layout for an executable in the folder exeDir: reads portable.txt and
// makes (and tries to write in) zemblo-data/config when it is there. Always
// off once forbid() was called.
Layout decide(const std::string& exeDir);
// A program that never is portable (the installed program of a system package):
// called first thing in main.
void forbid();

// The program's layout, decided once from the executable's own folder.
const Layout& layout();
void setLayout(Layout l);  // tests

// The folder of the running executable; empty when the system does not say.
std::string exeDir();

// The installer's configuration folder: zemblo-data/config when portable, else
// "zemblo-launcher" in the user's configuration folder (`fallback` when the
// system reports none).
std::string configFolder(const std::string& fallback);
// The default build root: zemblo-data when portable, else "zemblo" in the home.
std::string defaultRoot();

// The start screen's message for the layout; empty when off.
std::string message(const Layout& l);

}  // namespace portable

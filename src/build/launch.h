// Starting launchers, opening files and addresses, and names for shortcuts.
#pragma once

#include <string>
#include <vector>

#include "term.h"

// Hands a file, folder or web address to the system's default handler; silent.
void open(const std::string& path);
// The caption of a launcher's Play button: "Play Skate" for "Skate (zemblo).cmd".
std::string playLabel(const std::string& p);
// s reduced to lower-case ASCII letters, digits and single hyphens.
std::string slug(const std::string& s);

// The processes behind those operations, per system (tests check them as they are).
// Starts the launcher at path p in its own folder.
term::Command playCommand(const std::string& p);
// Opens a file, folder or web address with the system's handler.
term::Command openCommand(const std::string& path);
// Windows: the PowerShell script that puts one shortcut per launcher on the desktop.
term::Command shortcutCommand(const std::vector<std::string>& launchers);

// Other systems: the ".desktop" entry for the launcher at path p, and its file name
// for the repository name: "NAME-SLUG.desktop".
std::string desktopEntry(const std::string& p);
std::string desktopFileName(const std::string& repoName, const std::string& p);

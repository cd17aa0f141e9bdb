// The report the failure screen's "Copy report" puts on the clipboard: plain
// text a player can paste into a project's issue tracker, about this installer,
// this system and the build that failed, without the player's name.
#pragma once

#include <string>
#include <string_view>

struct App;

// The report of the last build of a: the installer's version and revision, the
// system, the reason, the game folder (how it was found, which game files it
// holds, which copy the check found), the build root and its free space, the
// proxy, the setup command as run and the last 60 lines of the build log.
std::string failureReport(const App& a);

// text with every home path written as "~" (home is matched with either slash
// on Windows) and every other appearance of the user's name, standing as a
// whole word, as "<user>".
std::string withoutUser(std::string text, std::string_view home, std::string_view user);

// "Linux 6.1.0-18-amd64", "Windows 10.0.19045": the system and its version.
std::string systemVersion();
// The user's login name; empty when unknown.
std::string userName();

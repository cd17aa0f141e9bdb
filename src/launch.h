// Starting launchers, opening files and addresses, and names for shortcuts.
#pragma once

#include <string>

// Hands a file, folder or web address to the system's default handler; silent.
void open(const std::string& path);
// The caption of a launcher's Play button: "Play Skate" for "Skate (zemblo).cmd".
std::string playLabel(const std::string& p);
// s reduced to lower-case ASCII letters, digits and single hyphens.
std::string slug(const std::string& s);

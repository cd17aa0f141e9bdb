/*
 * Copies argv as it stands; the two console calls do nothing.
 */
#include "core/console.h"

std::vector<std::string> commandWords(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void useParentConsole() {}

void consoleForSetup() {}

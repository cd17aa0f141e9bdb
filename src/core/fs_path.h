// A path of the program's own (UTF-8) as std::filesystem takes it: on Windows
// it becomes the UTF-16 name, where a plain std::string would go through the
// system's code page.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path fsPath(const std::string& p) {
  return std::filesystem::path(std::u8string(p.begin(), p.end()));
}

// Registry paths as the manifest and the Steam look-up write them.
#include "find/find_game.h"

regPath parseRegPath(const std::string& path) {
  regPath p;
  size_t last = path.rfind('\\');
  if (last == std::string::npos) return p;
  p.value = path.substr(last + 1);
  std::string head = path.substr(0, last);
  size_t first = head.find('\\');
  p.hive = head.substr(0, first);
  if (first != std::string::npos) p.key = head.substr(first + 1);
  p.ok = p.hive == "HKLM" || p.hive == "HKCU";
  return p;
}

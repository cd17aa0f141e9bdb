// Starting launchers, opening files, and the names shown for launchers.
#include "launch.h"

#include "paths.h"
#include "text.h"

std::string playLabel(const std::string& p) {
  std::string name = paths::base(p);
  std::string ext = paths::ext(name);
  if (!ext.empty() && name.ends_with(ext)) name.resize(name.size() - ext.size());
  if (name.ends_with("(zemblo)")) name.resize(name.size() - std::string_view("(zemblo)").size());
  return "Play " + text::trim(name);
}

// The Play button's caption.
#include "launch.h"
#include "paths.h"
#include "text.h"

std::string playLabel(const std::string& p) {
  std::string name = paths::base(p);
  std::string ext = paths::ext(name);
  name.erase(name.size() - ext.size());
  const std::string mark = "(zemblo)";
  // The length test must come first: for a name shorter than the mark the subtraction would wrap
  // and compare would throw.
  if (name.size() >= mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
    name.erase(name.size() - mark.size());
  return "Play " + text::trim(name);
}

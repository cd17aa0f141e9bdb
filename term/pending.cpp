// Placeholder until the runner lands.
#include "term.h"

namespace term {
std::unique_ptr<Proc> Start(const std::string&, const std::string&, const std::vector<std::string>&,
                            std::string& err) {
  err = "not available yet";
  return nullptr;
}
void Kill(int64_t) {}
std::string Clean(std::string_view s) { return std::string(s); }
}  // namespace term

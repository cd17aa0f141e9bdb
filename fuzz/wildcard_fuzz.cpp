// The wildcard matcher and glob on any pattern: no crash, no runaway time, a
// pattern without wildcards matches exactly itself, and glob finds each path
// once and only inside its root.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/wildcard.h"

namespace {

// A small fixed tree to glob in, made once.
std::string tree() {
  static std::string root = [] {
    std::string r = std::filesystem::temp_directory_path().string() + "/zemblo-fuzz-glob";
    std::filesystem::create_directories(r + "/sub/deeper");
    for (const char* f : {"a (zemblo).sh", "b.cmd", "sub/c.sh", "sub/deeper/d", "[x]"})
      std::ofstream(r + "/" + f) << "x";
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  size_t cut = in.find('\0');
  std::string pattern = in.substr(0, cut);
  std::string name = cut == std::string::npos ? pattern : in.substr(cut + 1);
  bool bad = false;
  bool m = wildcard::match(pattern, name, &bad);
  if (bad && m) std::abort();
  if (!wildcard::hasMeta(pattern) && pattern.find('/') == std::string::npos &&
      !wildcard::match(pattern, pattern))
    std::abort();
  std::vector<std::string> found = wildcard::glob(tree(), pattern);
  for (const std::string& p : found)
    if (p.rfind(tree(), 0) != 0) std::abort();
  std::sort(found.begin(), found.end());
  if (std::adjacent_find(found.begin(), found.end()) != found.end()) std::abort();
  return 0;
}

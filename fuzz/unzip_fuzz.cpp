// Archives come from the network: any bytes, unpacked into a folder, either fail
// or succeed, and nothing is ever written outside that folder, not even through
// the link to the outside ("l") that an earlier setup left in it; no entry's
// temporary file (".zemblo-*.part") is left in it either. The seeds hold
// archives whose end reads two ways and deep and long names.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "net/fetch.h"

namespace fs = std::filesystem;

namespace {

size_t countEntries(const fs::path& p) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::end(it);
       it.increment(ec))
    n++;
  return n;
}

// Whether an entry's temporary file stayed under p: a file of that naming
// whose name the archive does not hold itself.
bool holdsPart(const fs::path& p, std::string_view archive) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.starts_with(".zemblo-") && n.ends_with(".part") &&
        fs::is_regular_file(it->symlink_status(ec)) && archive.find(n) == std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // work/ holds the archive and a fence folder beside the destination; anything
  // that lands in work/ other than those is an escape.
  static const fs::path work =
      fs::temp_directory_path() / ("zemblo-fuzz-unzip-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "dest");
  fs::create_directories(work / "fence");
  fs::create_directory_symlink(work / "fence", work / "dest" / "l");
  {
    std::ofstream(work / "in.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  unzip((work / "in.zip").string(), (work / "dest").string());
  if (countEntries(work / "fence") != 0) std::abort();
  if (holdsPart(work / "dest", std::string_view(reinterpret_cast<const char*>(data), size)))
    std::abort();
  for (const auto& e : fs::directory_iterator(work)) {
    std::string n = e.path().filename().string();
    if (n != "dest" && n != "fence" && n != "in.zip") std::abort();
  }
  fs::remove_all(work);
  return 0;
}

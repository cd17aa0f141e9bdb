#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "lookpath.h"
#include "quote.h"

namespace term {
namespace {

// 0 when p is an executable file, otherwise the errno that says why not.
int CheckExecutable(const std::string& p) {
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EACCES;
  return access(p.c_str(), X_OK) == 0 ? 0 : errno;
}

// p made absolute as seen from a child working in dir.
std::string FromDir(const std::string& p, const std::string& dir) {
  if (!p.empty() && p[0] == '/') return p;
  std::string base = dir;
  if (base.empty() || base[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return p;
    base = base.empty() ? std::string(cwd) : std::string(cwd) + "/" + base;
  }
  return base + "/" + p;
}

// The search path: $PATH, or the system's default when it is unset.
std::string SearchPath() {
  if (const char* path = std::getenv("PATH")) return path;
  size_t n = confstr(_CS_PATH, nullptr, 0);
  std::string def(n, '\0');
  if (n > 0) confstr(_CS_PATH, def.data(), n);
  return def.c_str();
}

}  // namespace

std::string LookPath(const std::string& name, const std::string& dir, std::string& err) {
  if (name.find('/') != std::string::npos) {
    std::string p = FromDir(name, dir);
    int e = CheckExecutable(p);
    if (e == 0) return p;
    err = "exec: " + QuoteName(name) + ": " + std::strerror(e);
    return "";
  }
  std::string path = SearchPath();
  std::string_view rest = path;
  while (!name.empty()) {
    size_t colon = rest.find(':');
    std::string_view folder = rest.substr(0, colon);
    if (!folder.empty() && folder[0] == '/') {
      std::string p = std::string(folder) + "/" + name;
      if (CheckExecutable(p) == 0) return p;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  err = "exec: " + QuoteName(name) + ": executable file not found in $PATH";
  return "";
}

}  // namespace term

// The shared test helpers on Windows. Paths are UTF-8 with backslashes; the
// environment is changed through the C runtime, which keeps its own copy and the
// system's in step.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "test_env.h"
#include "core/utf16_windows.h"

namespace {

// The tests compare English texts and pictures: the system's own language
// stays out unless a run asks for one (ctest sets it as well).
const bool english = [] {
  return std::getenv("ZEMBLO_LANG") || _putenv_s("ZEMBLO_LANG", "en") == 0;
}();

}  // namespace

namespace fs = std::filesystem;

namespace {

std::optional<std::string> getEnv(const std::string& name) {
  const wchar_t* v = _wgetenv(widen(name).c_str());
  return v ? std::optional<std::string>(narrow(v, std::wcslen(v))) : std::nullopt;
}

// An empty value removes the variable.
void putEnv(const std::string& name, const std::optional<std::string>& value) {
  _wputenv_s(widen(name).c_str(), value ? widen(*value).c_str() : L"");
}

}  // namespace

TempDir::TempDir() {
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  for (int i = 0; i < 100; i++) {
    fs::path p = base / (L"zemblo-test-" + std::to_wstring(rd()));
    if (CreateDirectoryW(p.c_str(), nullptr)) {
      const std::wstring& w = p.native();
      path_ = narrow(w.c_str(), w.size());
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::path root(widen(path_));
  // Read-only files cannot be removed on Windows: clear the flag first.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec))
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::remove_all(root, ec);
}

// rel is kept as written: Windows takes "/" as a separator too, and tests may
// mean either one.
std::string TempDir::operator/(const std::string& rel) const {
  return path_ + "\\" + rel;
}

std::string TempDir::write(const std::string& rel, const std::string& data, unsigned mode) const {
  std::string p = *this / rel;
  fs::path wp(widen(p));
  fs::create_directories(wp.parent_path());
  {
    std::ofstream f(wp, std::ios::binary | std::ios::trunc);
    f << data;
  }
  if (!(mode & 0200)) SetFileAttributesW(wp.c_str(), FILE_ATTRIBUTE_READONLY);
  return p;
}

ScopedEnv::~ScopedEnv() {
  for (auto& [name, value] : saved_) putEnv(name, value);
}

void ScopedEnv::set(const std::string& name, std::optional<std::string> value) {
  if (!saved_.count(name)) saved_[name] = getEnv(name);
  putEnv(name, value);
}

IsolatedHome::IsolatedHome() {
  home = dir / "home";
  config = dir / "home\\AppData\\Roaming";
  tmp = dir / "tmp";
  fs::create_directories(fs::path(widen(config)));
  fs::create_directories(fs::path(widen(tmp)));
  env.set("USERPROFILE", home);
  env.set("APPDATA", config);
  env.set("TMP", tmp);
  env.set("TEMP", tmp);
}

std::string slurp(const std::string& path) {
  std::ifstream f(fs::path(widen(path)), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

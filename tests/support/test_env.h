// Helpers the tests share: a private temporary folder and environment overrides
// that are undone at the end of the test.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A new empty folder, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() joined with rel.
  std::string operator/(const std::string& rel) const;
  // Writes a file (creating its folders) with the given mode.
  std::string write(const std::string& rel, const std::string& data, unsigned mode = 0644) const;

 private:
  std::string path_;
};

// Sets (or, with nullopt, unsets) environment variables for the scope.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void set(const std::string& name, std::optional<std::string> value);

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A home of its own for a test: HOME, XDG_CONFIG_HOME and TMPDIR point into a
// fresh temporary folder, so nothing the program writes reaches the real ones.
struct IsolatedHome {
  IsolatedHome();
  // The settings for a program run in this home with no display.
  std::map<std::string, std::optional<std::string>> headless() const {
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", config},
            {"TMPDIR", tmp},
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
  }
  TempDir dir;
  ScopedEnv env;
  std::string home, config, tmp;
};

// Reads a whole file; empty when it cannot be read.
std::string slurp(const std::string& path);

// Runs a command (argv, no shell) with extra environment settings; returns the exit
// code and what it wrote on the standard output and error streams (merged).
struct RunResult {
  int code = -1;
  std::string output;
};
RunResult runProgram(const std::vector<std::string>& argv,
                     const std::map<std::string, std::optional<std::string>>& env = {},
                     int timeoutSec = 60);

// Waits until cond holds; false after the deadline.
inline bool waitFor(const std::function<bool()>& cond,
                    std::chrono::seconds limit = std::chrono::seconds(60)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A private folder for one test, deleted with everything in it at the end.
#pragma once

#include <string>

#include "test_env.h"  // ScopedEnv

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The path joined with a relative name.
  std::string operator/(const std::string& rel) const;

 private:
  std::string path_;
};

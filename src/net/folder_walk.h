// A walk down from one folder, one folder at a time, making what is missing:
// the steps of FolderMaker. On POSIX systems each step works from the folder
// already open (the *at calls), so a step costs the same however deep it is.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

// The names of an entry's temporary file beside its target: prefix, a random
// part, suffix.
inline constexpr std::string_view partPrefix = ".zemblo-", partSuffix = ".part";

class FolderWalk {
 public:
  // Starts in the folder at path, a real folder (not a link) already made or
  // checked by this unpacking.
  explicit FolderWalk(std::string path);
  ~FolderWalk();
  FolderWalk(const FolderWalk&) = delete;
  FolderWalk& operator=(const FolderWalk&) = delete;

  // Goes down into the folder `name` of the current one, made with permission
  // 0755 when missing. A link standing there is removed first (the link, never
  // what it points to) and a folder made in its place. A folder that was there
  // loses the temporary files of entries (".zemblo-*.part") that an unpacking
  // ended half way left in it. An error when a file stands there or the system
  // refuses; the walk then stays where it was.
  Error enter(std::string_view name);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;  // POSIX: the current folder, open
};

/*
 * Walks down by open descriptors: each step looks up, makes and opens one name relative to fd_.
 * The new folder is opened before the old one is closed, and fd_ and path_ change last, so a
 * failed step leaves the walk in place. Leftover temporary files are cleared only from folders
 * that already stood there.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/paths.h"
#include "net/folder_walk.h"

namespace {

int openFolder(const char* path, int at = AT_FDCWD) {
  return ::openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes the entries' temporary files (plain files only) of the open folder.
// Failures are ignored.
void removeParts(int folder) {
  // closedir also closes the descriptor given to fdopendir, so it gets a duplicate and the walk
  // keeps its own.
  const int fd = ::dup(folder);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    if (fd >= 0) ::close(fd);
    return;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    // Prefix and suffix take 8 and 5 characters, so a name of 13 has no random part and stays.
    if (name.size() <= partPrefix.size() + partSuffix.size() || !name.starts_with(partPrefix) ||
        !name.ends_with(partSuffix))
      continue;
    struct stat st;
    if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(folder, e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

FolderWalk::FolderWalk(std::string path) : path_(std::move(path)), fd_(openFolder(path_.c_str())) {}

FolderWalk::~FolderWalk() {
  if (fd_ >= 0) ::close(fd_);
}

Error FolderWalk::enter(std::string_view name) {
  const std::string el(name);
  const std::string full = path_.ends_with('/') ? path_ + el : path_ + '/' + el;
  if (fd_ < 0) return paths::sysError("open", path_);
  struct stat st;
  bool make = true;
  if (::fstatat(fd_, el.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) {
      make = false;
    } else if (!S_ISLNK(st.st_mode)) {
      errno = EEXIST;
      return paths::sysError("mkdir", full);
    } else if (::unlinkat(fd_, el.c_str(), 0) != 0) {
      return paths::sysError("remove", full);
    }
  } else if (errno != ENOENT) {
    return paths::sysError("mkdir", full);
  }
  // EEXIST passes because something may have appeared since fstatat; openFolder then refuses it
  // unless it is a real folder.
  if (make && ::mkdirat(fd_, el.c_str(), 0755) != 0 && errno != EEXIST)
    return paths::sysError("mkdir", full);
  const int next = openFolder(el.c_str(), fd_);
  if (next < 0) return paths::sysError("mkdir", full);
  if (!make) removeParts(next);
  ::close(fd_);
  fd_ = next;
  path_ = full;
  return Error();
}

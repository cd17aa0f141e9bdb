// The program's own files on POSIX systems: opened with O_NONBLOCK, so that a
// FIFO without a writer (or reader) answers at once, then kept only when fstat
// calls them regular; O_NOCTTY keeps a terminal in a file's place from becoming
// the program's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/paths.h"
#include "core/regular_file.h"

namespace regularFile {
namespace {

int flagsOf(Open how) {
  switch (how) {
    case Open::read: return O_RDONLY;
    case Open::write: return O_WRONLY | O_CREAT | O_TRUNC;
    case Open::append: return O_WRONLY | O_CREAT | O_APPEND;
    case Open::update: return O_RDWR | O_CREAT | O_TRUNC;
    case Open::createNew: return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

// Whether something other than a regular file stands at the path.
bool somethingElseAt(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

Result<int> open(const std::string& path, Open how, unsigned mode, bool* taken) {
  Result<int> r;
  r.value = -1;
  int fd = ::open(path.c_str(), flagsOf(how) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    const int e = errno;
    if (taken) *taken = e == EEXIST;
    // A FIFO without a reader refuses a writer that will not wait (ENXIO).
    if (how != Open::createNew && somethingElseAt(path)) {
      r.err = notRegular(path);
      return r;
    }
    errno = e;
    r.err = paths::sysError("open", path);
    return r;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.err = notRegular(path);
    return r;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  r.value = fd;
  return r;
}

Result<std::FILE*> openStream(const std::string& path, Open how, unsigned mode, bool* taken) {
  Result<std::FILE*> r;
  r.value = nullptr;
  Result<int> fd = open(path, how, mode, taken);
  if (fd.err) {
    r.err = fd.err;
    return r;
  }
  r.value = ::fdopen(fd.value, "w+");
  if (!r.value) {
    r.err = paths::sysError("open", path);
    ::close(fd.value);
  }
  return r;
}

Error check(const std::string& path) {
  Result<int> fd = open(path, Open::read);
  if (!fd.err) ::close(fd.value);
  return fd.err;
}

}  // namespace regularFile

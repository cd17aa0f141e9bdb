// Creating the build log on POSIX systems.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "build/build_log.h"
#include "core/paths.h"

Result<LogFile> createBuildLog(const std::string& path, bool* taken) {
  Result<LogFile> r;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (taken ? O_EXCL : O_TRUNC), 0666);
  if (fd < 0) {
    if (taken) *taken = errno == EEXIST;
    r.err = paths::sysError("open", path);
    return r;
  }
  std::FILE* f = ::fdopen(fd, "w+");
  if (!f) {
    r.err = paths::sysError("open", path);
    ::close(fd);
    return r;
  }
  r.value.reset(f);
  return r;
}

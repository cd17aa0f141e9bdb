// Creating the build log on Windows: the path is UTF-8 and goes through the wide API.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "build/build_log.h"
#include "core/paths.h"
#include "core/utf16_windows.h"

namespace {

Error openError(const std::string& path) {
  return Error::make("open " + path + ": " + std::strerror(errno));
}

}  // namespace

Result<LogFile> createBuildLog(const std::string& path, bool* taken) {
  Result<LogFile> r;
  // _O_EXCL with _O_CREAT opens with CREATE_NEW.
  int fd = _wopen(widen(paths::longPath(path)).c_str(),
                  _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT | (taken ? _O_EXCL : _O_TRUNC),
                  _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    if (taken) *taken = errno == EEXIST;
    r.err = openError(path);
    return r;
  }
  std::FILE* f = _fdopen(fd, "w+b");
  if (!f) {
    r.err = openError(path);
    _close(fd);
    return r;
  }
  r.value.reset(f);
  return r;
}

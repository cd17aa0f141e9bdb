// Creating the build log on Windows: the path is UTF-8 and goes through the wide API.
#include <io.h>

#include <cerrno>
#include <cstring>

#include "build/build_log.h"
#include "core/regular_file.h"

Result<LogFile> createBuildLog(const std::string& path, bool* taken) {
  Result<LogFile> r;
  Result<int> fd = regularFile::open(
      path, taken ? regularFile::Open::createNew : regularFile::Open::update, 0666, taken);
  if (fd.err) {
    r.err = fd.err;
    return r;
  }
  std::FILE* f = _fdopen(fd.value, "w+b");
  if (!f) {
    r.err = Error::make("open " + path + ": " + std::strerror(errno));
    _close(fd.value);
    return r;
  }
  r.value.reset(f);
  return r;
}

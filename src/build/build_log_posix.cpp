// Creating the build log on POSIX systems.
#include <unistd.h>

#include "build/build_log.h"
#include "core/paths.h"
#include "core/regular_file.h"

// Opens the path through regularFile, then wraps the descriptor in a stdio stream that the
// returned LogFile closes.
Result<LogFile> createBuildLog(const std::string& path, bool* taken) {
  Result<LogFile> r;
  Result<int> fd = regularFile::open(
      path, taken ? regularFile::Open::createNew : regularFile::Open::update, 0666, taken);
  if (fd.err) {
    r.err = fd.err;
    return r;
  }
  // fdopen's "w+" does not truncate, so emptying an existing file is left to the open above.
  std::FILE* f = ::fdopen(fd.value, "w+");
  if (!f) {
    // Made before the close, which may overwrite errno.
    r.err = paths::sysError("open", path);
    ::close(fd.value);
    return r;
  }
  r.value.reset(f);
  return r;
}

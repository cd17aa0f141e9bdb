// What output files share on every system: creating one as the program's own
// regular file, taking an opened file, and moving it from one OutFile to another.
#include "core/outfile.h"

#include <utility>

#include "core/paths.h"
#include "core/regular_file.h"

OutFile::OutFile(OutFile&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) {
  o.fd_ = -1;
}

OutFile& OutFile::operator=(OutFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    o.fd_ = -1;
  }
  return *this;
}

Result<OutFile> OutFile::opened(int fd, const std::string& path) {
  Result<OutFile> r;
  if (fd < 0) {
    r.err = paths::sysError("open", path);
    return r;
  }
  r.value.fd_ = fd;
  r.value.path_ = path;
  return r;
}

Result<OutFile> OutFile::create(const std::string& path, unsigned mode) {
  Result<int> fd = regularFile::open(path, regularFile::Open::write, mode);
  if (fd.err) return {OutFile(), fd.err};
  return opened(fd.value, path);
}

// Output files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/outfile.h"
#include "core/paths.h"
#include "core/regular_file.h"

Result<OutFile> OutFile::temp(const std::string& folder, std::string_view prefix,
                              std::string_view suffix) {
  std::string name = paths::join(folder, std::string(prefix) + "XXXXXX" + std::string(suffix));
  // mkostemps overwrites the six X's in name's own buffer, so name holds the real path once it
  // returns. The suffix length tells it where the X's end: with ".zip" it skips the last 4 bytes.
  int fd = ::mkostemps(name.data(), int(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    Result<OutFile> r;
    r.err = paths::sysError("open",
                            paths::join(folder, std::string(prefix) + "*" + std::string(suffix)));
    return r;
  }
  return opened(fd, name);
}

Error OutFile::write(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return paths::sysError("write", path_);
    }
    // A write may take only part of the data: 3 bytes taken out of 10 leave 7 for the next turn.
    data.remove_prefix(size_t(n));
  }
  return Error();
}

Error OutFile::setMode(unsigned mode) {
  if (::fchmod(fd_, mode) != 0) return paths::sysError("chmod", path_);
  return Error();
}

Error OutFile::close() {
  if (fd_ < 0) return Error();
  int rc = ::close(fd_);
  // Cleared before the result is looked at, so that a later close or the destructor cannot close a
  // number that another file may have by then.
  fd_ = -1;
  if (rc != 0 && errno != EINTR) return paths::sysError("close", path_);
  return Error();
}

void OutFile::discard() {
  close();
  if (!path_.empty()) ::unlink(path_.c_str());
}

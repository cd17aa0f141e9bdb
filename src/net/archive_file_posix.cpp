/*
 * Reads by offset with pread, which leaves the descriptor's own position alone; handle_ is set
 * only once both open and fstat have succeeded.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/paths.h"
#include "net/archive_file.h"

ArchiveFile::ArchiveFile(const std::string& path) : path_(path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    // Build the error before close, which may overwrite errno.
    err_ = paths::sysError("open", path);
    if (fd >= 0) ::close(fd);
    return;
  }
  handle_ = fd;
  size_ = uint64_t(st.st_size);
}

ArchiveFile::~ArchiveFile() {
  if (handle_ >= 0) ::close(int(handle_));
}

Result<size_t> ArchiveFile::readAt(uint64_t offset, char* buf, size_t n) {
  Result<size_t> r;
  r.value = 0;
  while (r.value < n) {
    const ssize_t got = ::pread(int(handle_), buf + r.value, n - r.value, off_t(offset + r.value));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      r.err = paths::sysError("read", path_);
      return r;
    }
    // End of file: a short count, not an error.
    if (got == 0) break;
    r.value += size_t(got);
  }
  return r;
}

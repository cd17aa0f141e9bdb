// The launcher log on POSIX systems: O_APPEND writes, the C library's zone offset.
#include <unistd.h>

#include "core/log.h"
#include "core/regular_file.h"

namespace logsys {

void append(const std::string& path, std::string_view line) {
  Result<int> fd = regularFile::open(path, regularFile::Open::append, 0644);
  if (fd.err) return;
  ssize_t n = ::write(fd.value, line.data(), line.size());
  (void)n;
  ::close(fd.value);
}

LocalTime local(std::time_t t) {
  LocalTime r;
  localtime_r(&t, &r.tm);
  r.offset = r.tm.tm_gmtoff;
  return r;
}

}  // namespace logsys

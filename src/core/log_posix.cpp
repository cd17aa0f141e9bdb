// The launcher log on POSIX systems: O_APPEND writes, the C library's zone offset.
#include <fcntl.h>
#include <unistd.h>

#include "core/log.h"

namespace logsys {

void append(const std::string& path, std::string_view line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

LocalTime local(std::time_t t) {
  LocalTime r;
  localtime_r(&t, &r.tm);
  r.offset = r.tm.tm_gmtoff;
  return r;
}

}  // namespace logsys

/*
 * Finds the folder of the running executable through the link /proc/self/exe.
 */
#include <unistd.h>

#include <vector>

#include "core/paths.h"
#include "core/portable.h"

namespace portable {

std::string exeDir() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete and is read again with twice the room.
    if (size_t(n) < buf.size()) return paths::dir(std::string(buf.data(), size_t(n)));
    buf.resize(buf.size() * 2);
  }
}

}  // namespace portable

// Output files on Windows: handles from CreateFileW (UTF-8 paths widened), written
// through the C runtime's descriptors; files are shared for reading and writing.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "core/outfile.h"
#include "core/paths.h"
#include "core/regular_file.h"
#include "core/utf16_windows.h"

namespace {

int permFor(unsigned mode) {
  return (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
}

}  // namespace

// A temporary file may also be deleted while it is open (the program's way out
// removes an archive whose download still writes to it): the system removes it
// when its last handle closes.
Result<OutFile> OutFile::temp(const std::string& folder, std::string_view prefix,
                              std::string_view suffix) {
  Result<OutFile> r;
  std::random_device rd;
  for (int attempt = 0; attempt < 100; attempt++) {
    std::string name =
        paths::join(folder, std::string(prefix) + std::to_string(rd()) + std::string(suffix));
    HANDLE h = CreateFileW(widen(paths::longPath(name)).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
      if (fd < 0) CloseHandle(h);
      return opened(fd, name);
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  r.err =
      paths::sysError("open", paths::join(folder, std::string(prefix) + "*" + std::string(suffix)));
  return r;
}

Error OutFile::write(std::string_view data) {
  while (!data.empty()) {
    unsigned chunk = unsigned(std::min<size_t>(data.size(), 1u << 30));
    int n = _write(fd_, data.data(), chunk);
    if (n < 0) return paths::sysError("write", path_);
    data.remove_prefix(size_t(n));
  }
  return Error();
}

Error OutFile::setMode(unsigned mode) {
  if (_wchmod(widen(paths::longPath(path_)).c_str(), permFor(mode)) != 0)
    return paths::sysError("chmod", path_);
  return Error();
}

Error OutFile::close() {
  if (fd_ < 0) return Error();
  int rc = _close(fd_);
  fd_ = -1;
  if (rc != 0) return paths::sysError("close", path_);
  return Error();
}

void OutFile::discard() {
  close();
  if (!path_.empty()) _wunlink(widen(paths::longPath(path_)).c_str());
}

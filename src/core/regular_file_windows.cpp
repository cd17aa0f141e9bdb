// The program's own files on Windows: opened through CreateFileW, which never
// waits for a pipe's other end, and kept only when GetFileType says the handle
// is a file on a disk. Every file is shared for reading, writing and deleting.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "core/held_windows.h"
#include "core/paths.h"
#include "core/regular_file_windows.h"
#include "core/utf16_windows.h"

namespace regularFile {
namespace {

struct Way {
  DWORD access;
  DWORD disposition;
  int crtFlags;  // for _open_osfhandle
};

Way wayOf(Open how) {
  switch (how) {
    case Open::read: return {GENERIC_READ, OPEN_EXISTING, _O_RDONLY};
    case Open::write: return {GENERIC_WRITE, CREATE_ALWAYS, _O_WRONLY};
    // FILE_APPEND_DATA without FILE_WRITE_DATA: the system puts every write at
    // the end in one step, whatever offset the writer gives.
    case Open::append: return {FILE_APPEND_DATA, OPEN_ALWAYS, _O_WRONLY};
    case Open::update: return {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, _O_RDWR};
    case Open::createNew: return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW, _O_RDWR};
  }
  return {GENERIC_READ, OPEN_EXISTING, _O_RDONLY};
}

}  // namespace

HANDLE openHandle(const std::string& path, Open how, unsigned mode, Error* err, bool* taken) {
  const Way w = wayOf(how);
  // Windows has no permission bits: a mode without the owner's write bit makes a
  // new file read-only.
  const DWORD attrs = (mode & 0200) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  const std::wstring name = widen(paths::longPath(path));
  HANDLE h = INVALID_HANDLE_VALUE;
  auto once = [&] {
    h = CreateFileW(name.c_str(), w.access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, w.disposition, attrs, nullptr);
    return h != INVALID_HANDLE_VALUE;
  };
  // A file opened to be written whole may be held for a moment by a scanner or
  // an indexer that has just seen it: that open is tried again while it is held.
  if (how == Open::write)
    held::retry("opening for writing", path, once);
  else
    once();
  if (h == INVALID_HANDLE_VALUE) {
    if (taken) *taken = GetLastError() == ERROR_FILE_EXISTS;
    *err = paths::sysError("open", path);
    return h;
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    *err = notRegular(path);
    return INVALID_HANDLE_VALUE;
  }
  *err = Error();
  return h;
}

Result<int> open(const std::string& path, Open how, unsigned mode, bool* taken) {
  Result<int> r;
  r.value = -1;
  HANDLE h = openHandle(path, how, mode, &r.err, taken);
  if (h == INVALID_HANDLE_VALUE) return r;
  r.value = _open_osfhandle(reinterpret_cast<intptr_t>(h), wayOf(how).crtFlags);
  if (r.value < 0) {
    CloseHandle(h);
    r.err = Error::make("open " + path + ": no descriptor for the file");
  }
  return r;
}

Result<std::FILE*> openStream(const std::string& path, Open how, unsigned mode, bool* taken) {
  Result<std::FILE*> r;
  r.value = nullptr;
  Result<int> fd = open(path, how, mode, taken);
  if (fd.err) {
    r.err = fd.err;
    return r;
  }
  r.value = _fdopen(fd.value, "w+b");
  if (!r.value) {
    r.err = Error::make("open " + path + ": " + std::strerror(errno));
    _close(fd.value);
  }
  return r;
}

Error check(const std::string& path) {
  Error e;
  HANDLE h = openHandle(path, Open::read, 0644, &e);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return e;
}

}  // namespace regularFile

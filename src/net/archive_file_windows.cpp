/*
 * Reads by offset through ReadFile, passing the position in an OVERLAPPED with each call. The
 * handle is opened without the overlapped flag, so each call finishes before it returns. readAt
 * repeats until the request is filled or the file ends.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "core/paths.h"
#include "core/utf16_windows.h"
#include "net/archive_file.h"

ArchiveFile::ArchiveFile(const std::string& path) : path_(path) {
  // Others may go on writing and deleting it (the download's own handle).
  HANDLE h = CreateFileW(widen(paths::longPath(path)).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size;
  if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) {
    err_ = paths::sysError("open", path);
    // Closed only after the error was built, since CloseHandle may change the last error.
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  size_ = uint64_t(size.QuadPart);
}

ArchiveFile::~ArchiveFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

Result<size_t> ArchiveFile::readAt(uint64_t offset, char* buf, size_t n) {
  Result<size_t> r;
  r.value = 0;
  while (r.value < n) {
    const uint64_t at = offset + r.value;
    OVERLAPPED o{};
    // The offset travels as two 32-bit halves: 5 GiB gives Offset 0x40000000 and OffsetHigh 1.
    o.Offset = DWORD(at);
    o.OffsetHigh = DWORD(at >> 32);
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so larger requests go in pieces of 1 GiB.
    const DWORD want = DWORD(std::min<size_t>(n - r.value, 1 << 30));
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buf + r.value, want, &got, &o)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      r.err = paths::sysError("read", path_);
      return r;
    }
    if (got == 0) break;
    r.value += got;
  }
  return r;
}

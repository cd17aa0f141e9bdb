/*
 * Walks down by full paths, holding no handle between steps. For each name enter reads the
 * attributes, removes a reparse point, then makes the folder or clears leftovers from the one
 * found. path_ moves on last, so an error leaves the walk where it was.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "core/paths.h"
#include "core/utf16_windows.h"
#include "net/folder_walk.h"

namespace {

// Removes the entries' temporary files (plain files only) of the folder.
// Failures are ignored.
void removeParts(const std::string& folder) {
  const std::string pattern =
      folder + "\\" + std::string(partPrefix) + "*" + std::string(partSuffix);
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(widen(paths::longPath(pattern)).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = narrow(found.cFileName, MAX_PATH);
    // The pattern can also match a file's short 8.3 name, so the suffix is checked again on the
    // long one.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT) ||
        name.size() <= partPrefix.size() + partSuffix.size() || !name.ends_with(partSuffix))
      continue;
    DeleteFileW(widen(paths::longPath(folder + "\\" + name)).c_str());
  } while (FindNextFileW(h, &found));
  FindClose(h);
}

}  // namespace

FolderWalk::FolderWalk(std::string path) : path_(std::move(path)) {}

FolderWalk::~FolderWalk() = default;

Error FolderWalk::enter(std::string_view name) {
  const std::string full =
      path_.ends_with('\\') ? path_ + std::string(name) : path_ + '\\' + std::string(name);
  const std::wstring w = widen(paths::longPath(full));
  // For a link these are its own attributes, not its target's.
  DWORD a = GetFileAttributesW(w.c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (Error e = paths::removeFile(full)) return e;
    // From here a removed link counts as a missing name, so the next branch makes the folder.
    a = INVALID_FILE_ATTRIBUTES;
  }
  if (a == INVALID_FILE_ATTRIBUTES) {
    if (!CreateDirectoryW(w.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return paths::sysError("mkdir", full);
  } else if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return paths::sysError("mkdir", full);
  } else {
    removeParts(full);
  }
  path_ = full;
  return Error();
}

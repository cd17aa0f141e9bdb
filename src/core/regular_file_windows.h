// The program's own files on Windows as the system's handles, for code that
// works with the handle itself (core/regular_file.h has the rules).
#pragma once

#include <windows.h>

#include <string>

#include "core/regular_file.h"

namespace regularFile {

// The file's handle, or INVALID_HANDLE_VALUE with the error in *err: the
// system's for a failed open, notRegular for a handle whose type is not
// FILE_TYPE_DISK (a pipe, the console, NUL and other devices).
HANDLE openHandle(const std::string& path, Open how, unsigned mode, Error* err,
                  bool* taken = nullptr);

}  // namespace regularFile

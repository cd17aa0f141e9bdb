// Opening the program's own files (state files, logs, kept archives, pictures,
// shortcuts) so that something else in a file's place - a FIFO, a device, a
// pipe, or a link to one of them - neither holds the program up nor is read or
// written: the open never waits (O_NONBLOCK; on Windows a pipe's open does not
// wait anyway), and only a regular file is kept (on Windows, a handle of type
// FILE_TYPE_DISK). Anything else is refused as "open PATH: not a regular file".
#pragma once

#include <cstdio>
#include <string>

#include "core/error.h"

namespace regularFile {

enum class Open {
  read,       // an existing file, for reading
  write,      // for writing: created with the mode when missing, emptied when present
  append,     // for writing at its end: created with the mode when missing
  update,     // for reading and writing: created when missing, emptied when present
  createNew,  // for reading and writing: only a new file, never one that exists
};

// Opens the path as a regular file: the system's descriptor (on Windows a C
// runtime descriptor that owns the file's handle), blocking as usual from here
// on. With createNew, *taken (when given) is set when the name exists already.
Result<int> open(const std::string& path, Open how, unsigned mode = 0644, bool* taken = nullptr);

// The same open as a C stream for reading and writing (update or createNew),
// which owns the file.
Result<std::FILE*> openStream(const std::string& path, Open how, unsigned mode = 0644,
                              bool* taken = nullptr);

// None when the path opens for reading as a regular file (it is closed again);
// otherwise the error open gives.
Error check(const std::string& path);

// "open PATH: not a regular file".
inline Error notRegular(const std::string& path) {
  return Error::make("open " + path + ": not a regular file");
}

}  // namespace regularFile

// Finding a program on the search path.
#pragma once

#include <string>

namespace term {

// The full path of the program `name` as a child running in folder `dir` would
// find it: a name with a folder part is taken as it is (relative to `dir`);
// otherwise each absolute folder of the search path is tried in turn (with the
// PATHEXT extensions on Windows). Folders given relatively on the search path
// are skipped, so a program planted in the working folder is never picked up
// by a bare name. Returns the path, or an empty text and err set; a name that
// is nowhere on the path gives
//   exec: "name": executable file not found in $PATH   (%PATH% on Windows).
std::string LookPath(const std::string& name, const std::string& dir, std::string& err);

}  // namespace term

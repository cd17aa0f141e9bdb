// What the Windows runner hands the system, open to checks: tests compare it
// with what Windows expects, including where Wine cannot run it.
#pragma once

#include <cstdint>

#include "term.h"
#include "winapi.h"

namespace term {

// The start-up and creation flags CreateProcessW gets for a Command.
struct StartFlags {
  DWORD startup = 0;   // STARTUPINFO.dwFlags
  WORD show = 0;       // STARTUPINFO.wShowWindow
  DWORD creation = 0;  // dwCreationFlags
};
StartFlags FlagsOf(const Command& c);

// The taskkill run by Kill(pid): the process and all its descendants, forced.
Command KillCommand(int64_t pid);

}  // namespace term

/*
 * Gets the system's version from uname and the login name from USER or, when that is unset or
 * empty, the password database.
 */
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "build/report.h"

std::string systemVersion() {
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string userName() {
  if (const char* u = std::getenv("USER"); u && *u) return u;
  if (const passwd* p = getpwuid(getuid()); p && p->pw_name) return p->pw_name;
  return "";
}

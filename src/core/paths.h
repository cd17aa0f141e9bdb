// Paths and folders: the system's path join (which also cleans), the parts of a
// path, the user's folders and the small file operations the program shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace paths {

#ifdef _WIN32
inline constexpr char sep = '\\';
#else
inline constexpr char sep = '/';
#endif

// Lexical clean in the system's rules: one separator between elements, "." and
// ".." resolved, no trailing separator; the empty path gives ".".
std::string clean(std::string_view p);
// The same with the rules of either system (tests of the other system's rules).
std::string cleanAs(std::string_view p, bool windows);

// Joins the non-empty elements with the separator and cleans the result; all
// elements empty give the empty text.
std::string joinList(const std::vector<std::string>& parts);
template <class... T>
std::string join(const T&... parts) {
  return joinList({std::string(parts)...});
}

// The last element of the path (trailing separators removed first); "." for
// the empty path, the separator for a path of separators only.
std::string base(std::string_view p);
// Everything but the last element, cleaned.
std::string dir(std::string_view p);
// The extension of the last element: from its last "." to the end; empty when none.
std::string ext(std::string_view p);
// The last element without its extension: "Skate (zemblo)" for ".../Skate (zemblo).cmd".
std::string stem(std::string_view p);
// Whether the path is absolute in the system's rules.
bool isAbs(std::string_view p);

// The form of the path that the system's file functions take however long it
// is. On Windows: absolute, with backslashes, "." and ".." resolved, in the
// "\\?\" form ("\\?\UNC\server\share\..." for a share), which the system
// passes on as it is (no length limit, no trimming of trailing dots or spaces).
// A path already in that form is kept, and so is one whose last part is a
// device's name (NUL, CON, COM1...), which only the plain form names. Elsewhere:
// the path itself.
std::string longPath(const std::string& p);

// The user's folders. Each is empty when the system reports none.
std::string configDir();  // $XDG_CONFIG_HOME when absolute, else $HOME/.config (Windows: %AppData%)
std::string homeDir();    // $HOME (Windows: %USERPROFILE%)
std::string tempDir();    // $TMPDIR, else /tmp (Windows: %TMP%, %TEMP%, ...)
// The home folder, or "." when the system reports none.
std::string home();

// True when the path names an existing folder (links followed).
bool isDir(const std::string& p);
// True when the path names an existing entry that is not a folder (links followed).
bool fileExists(const std::string& p);

// True when the path itself is a symbolic link (on Windows, any reparse point:
// a link or a junction), whatever it points to.
bool isLink(const std::string& p);
// Removes a file or a link (the link itself, never what it points to).
Error removeFile(const std::string& p);
// Puts the file at from in the place of to in one step, replacing what is there.
Error replaceFile(const std::string& from, const std::string& to);

// The bytes that this user may still write on the file system that holds the
// path, or the nearest folder above it that exists.
Result<unsigned long long> freeSpace(const std::string& p);

// Creates the folder with its missing parents, with this permission. Costs
// time in proportion to the path's length, however deep it is.
Error mkdirAll(const std::string& p, unsigned mode = 0755);
// Reads the whole of a regular file (opened as core/regular_file.h says). A file
// larger than `most` bytes is refused: "read PATH: too large (more than N bytes)".
Result<std::string> readFile(const std::string& p, size_t most = SIZE_MAX);
// Creates or empties the regular file with this permission (for a new file) and
// writes data.
Error writeFile(const std::string& p, std::string_view data, unsigned mode);
// The error readFile gives for a file of more than `most` bytes.
Error tooLarge(const std::string& p, size_t most);
// Sorted names of the entries in the folder; empty when it cannot be listed.
std::vector<std::string> list(const std::string& p);

// The message of the last system error (errno) prefixed with what was done to which path,
// in the usual "open /x/y: No such file or directory" form.
Error sysError(std::string_view op, std::string_view path);

}  // namespace paths

// Where an entry of a source archive goes when it is unpacked.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

// The path of the entry `rest` (its name less the archive's top folder, "/"
// separated) under the cleaned folder `root`. An error "NAME: a path outside
// the folder" (NAME the entry's full name) when the path would leave root. On
// Windows, "NAME: a name Windows cannot use" for an element that the system
// would read differently from its text: one ending in a dot or a space (which
// it drops, so ".. " is ".."), a colon (a drive or a file's data stream) or a
// device name (CON, NUL, COM1...).
Result<std::string> entryPath(const std::string& root, std::string_view rest,
                              std::string_view name);
// Whether one path element means something else to Windows than its text.
bool windowsReadsOtherwise(std::string_view element);

// Why the entry `rest` cannot be written under root, in words, or empty when it
// can: a file or folder name longer than 255 bytes, or a path longer than the
// system takes (4,095 bytes; on Windows 32,767 UTF-16 units). Counted on the
// name as it stands, before ".." is resolved.
std::string nameTooLong(const std::string& root, std::string_view rest);
// The same with the rules of either system (tests of the other system's rules).
std::string nameTooLongAs(const std::string& root, std::string_view rest, bool windows);

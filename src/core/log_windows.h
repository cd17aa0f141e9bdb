// What the launcher log does on Windows, for its tests.
#pragma once

#include <windows.h>

#include <string>

// The file opened for appending only (FILE_APPEND_DATA without FILE_WRITE_DATA),
// created when missing: the system puts every write at the file's end in one
// step, whatever offset the writer gives. INVALID_HANDLE_VALUE on failure, and
// for anything but a regular file (core/regular_file.h).
HANDLE openAppendOnly(const std::string& path);

// The offset from UTC, in seconds, that the zone has at the moment utc, and the
// local time then (when local is not null). A null zone is the system's own zone
// with its rules for utc's year. Whatever the daylight shift is (30 minutes on
// Lord Howe Island, none at all, or two hours), the offset is the system's.
long zoneOffsetAt(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION* zone, SYSTEMTIME* local);

// The zone offset of Windows time zones, as the system computes it.
#pragma once

#include <windows.h>

// The offset from UTC, in seconds, that the zone has at the moment utc, and the
// local time then (when local is not null). A null zone is the system's own zone
// with its rules for utc's year. Whatever the daylight shift is (30 minutes on
// Lord Howe Island, none at all, or two hours), the offset is the system's.
long zoneOffsetAt(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION* zone, SYSTEMTIME* local);

// The launcher log on Windows: appends through a handle that may only append, so
// the system puts every write at the file's end in one step (the C runtime's
// _O_APPEND seeks first and then writes, and two writers can overwrite each
// other between the two); the zone offset as the system reports it for the moment.
#include <windows.h>

#include "core/log.h"
#include "core/log_windows.h"
#include "core/paths.h"
#include "core/utf16_windows.h"

namespace {

long long ticks(const SYSTEMTIME& st) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  return (static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace

long zoneOffsetAt(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION* zone, SYSTEMTIME* local) {
  TIME_ZONE_INFORMATION year;
  DYNAMIC_TIME_ZONE_INFORMATION dyn;
  if (!zone && GetDynamicTimeZoneInformation(&dyn) != TIME_ZONE_ID_INVALID &&
      GetTimeZoneInformationForYear(utc.wYear, &dyn, &year))
    zone = &year;
  SYSTEMTIME lt;
  if (!SystemTimeToTzSpecificLocalTime(zone, &utc, &lt)) lt = utc;
  if (local) *local = lt;
  return long((ticks(lt) - ticks(utc)) / 10'000'000);
}

HANDLE openAppendOnly(const std::string& path) {
  return CreateFileW(widen(paths::longPath(path)).c_str(), FILE_APPEND_DATA,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

namespace logsys {

void append(const std::string& path, std::string_view line) {
  HANDLE h = openAppendOnly(path);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD n = 0;
  WriteFile(h, line.data(), DWORD(line.size()), &n, nullptr);
  CloseHandle(h);
}

LocalTime local(std::time_t t) {
  // Seconds since 1970 as 100-nanosecond ticks since 1601.
  unsigned long long v = (static_cast<unsigned long long>(t) + 11644473600ULL) * 10'000'000ULL;
  FILETIME ft{DWORD(v & 0xffffffffu), DWORD(v >> 32)};
  SYSTEMTIME utc{}, lt{};
  FileTimeToSystemTime(&ft, &utc);
  LocalTime r;
  r.offset = zoneOffsetAt(utc, nullptr, &lt);
  r.tm.tm_year = lt.wYear - 1900;
  r.tm.tm_mon = lt.wMonth - 1;
  r.tm.tm_mday = lt.wDay;
  r.tm.tm_hour = lt.wHour;
  r.tm.tm_min = lt.wMinute;
  r.tm.tm_sec = lt.wSecond;
  r.tm.tm_wday = lt.wDayOfWeek;
  return r;
}

}  // namespace logsys

// The launcher log on Windows: writers that append at once never overwrite each
// other, and the zone offset is the one the system reports for the moment, for
// daylight shifts of any size.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "core/log.h"
#include "core/log_windows.h"
#include "test_env.h"
#include "wine.h"

// The C runtime's _O_APPEND seeks to the end and then writes at the offset it
// found: a handle that may only append writes at the end whatever it is told.
TEST(LogWindows, TheLogIsWrittenThroughAHandleThatCanOnlyAppend) {
  IsolatedHome h;
  note("first %s", {"entry"});
  HANDLE f = openAppendOnly(logPath());
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};  // offset 0: what a writer that sought before another wrote would use
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, "second\n", 7, &n, &at));
  CloseHandle(f);
  std::string log = slurp(logPath());
  EXPECT_TRUE(log.ends_with(" first entry\nsecond\n")) << log;
}

TEST(LogWindows, WritersAppendingTogetherLoseNoEntry) {
  SKIP_UNDER_WINE("it puts a write on an append-only handle at the end it looked up before");
  IsolatedHome h;
  const int writers = 4, each = 300;
  std::vector<std::thread> ts;
  for (int t = 0; t < writers; t++)
    ts.emplace_back([t] {
      for (int i = 0; i < each; i++) note("writer %d entry %d", {t, i});
    });
  for (auto& t : ts) t.join();
  std::istringstream in(slurp(logPath()));
  std::set<std::pair<int, int>> seen;
  std::regex entry(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d) writer (\d) entry (\d+))");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
    seen.insert({std::stoi(m[2]), std::stoi(m[3])});
  }
  EXPECT_EQ(seen.size(), size_t(writers * each));
}

namespace {

SYSTEMTIME utcAt(WORD year, WORD month, WORD day, WORD hour) {
  SYSTEMTIME st{};
  st.wYear = year, st.wMonth = month, st.wDay = day, st.wHour = hour;
  return st;
}

// A rule: the nth (5: last) Sunday of the month, at the hour.
SYSTEMTIME sunday(WORD month, WORD nth, WORD hour) {
  SYSTEMTIME st{};
  st.wMonth = month, st.wDay = nth, st.wDayOfWeek = 0, st.wHour = hour;
  return st;
}

TIME_ZONE_INFORMATION zone(LONG bias, LONG daylightBias, SYSTEMTIME toStandard,
                           SYSTEMTIME toDaylight) {
  TIME_ZONE_INFORMATION z{};
  z.Bias = bias;
  z.DaylightBias = daylightBias;
  z.StandardDate = toStandard;
  z.DaylightDate = toDaylight;
  return z;
}

}  // namespace

TEST(LogWindows, TheZoneOffsetIsTheSystemsForTheMoment) {
  struct {
    const char* where;
    TIME_ZONE_INFORMATION z;
    long january, july;  // seconds east of UTC in mid-January and mid-July 2025
  } cases[] = {
      // Lord Howe Island: UTC+10:30, half an hour more in the southern summer.
      {"Lord Howe", zone(-630, -30, sunday(4, 1, 2), sunday(10, 1, 2)), 11 * 3600, 10 * 3600 + 1800},
      // Troll station: UTC, two hours more in the northern summer.
      {"Troll", zone(0, -120, sunday(10, 5, 3), sunday(3, 5, 1)), 0, 2 * 3600},
      // India: no daylight time.
      {"India", zone(-330, 0, SYSTEMTIME{}, SYSTEMTIME{}), 5 * 3600 + 1800, 5 * 3600 + 1800},
      // Central Europe: the usual hour.
      {"Berlin", zone(-60, -60, sunday(10, 5, 3), sunday(3, 5, 2)), 3600, 2 * 3600},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zoneOffsetAt(utcAt(2025, 1, 15, 12), &c.z, nullptr), c.january) << c.where;
    SYSTEMTIME local{};
    EXPECT_EQ(zoneOffsetAt(utcAt(2025, 7, 15, 12), &c.z, &local), c.july) << c.where;
    EXPECT_EQ(local.wHour * 3600 + local.wMinute * 60, 12 * 3600 + c.july) << c.where;
  }

  // The log's own time: the system's zone, its offset for that moment.
  std::time_t t = 1752580800;  // 2025-07-15T12:00:00Z
  long off = zoneOffsetAt(utcAt(2025, 7, 15, 12), nullptr, nullptr);
  char want[16] = "Z";
  if (off != 0)
    std::snprintf(want, sizeof want, "%c%02ld:%02ld", off < 0 ? '-' : '+', std::labs(off) / 3600,
                  std::labs(off) / 60 % 60);
  std::string s = rfc3339(t);
  EXPECT_TRUE(s.ends_with(want)) << s << " for an offset of " << off << " s";
}

/*
 * Checks how build logs are named, created and written, using real files in temporary folders. A
 * fixed start time goes in, and the resulting path, mode bits and text are compared with literal
 * values. The collision test reuses one time for several logs, first in sequence and then from
 * eight threads.
 */
#include "build/build_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <thread>

#include "core/paths.h"
#include "find/manifest.h"
#include "test_env.h"

namespace {

TEST(BuildLog, NameHasTheLocalStartTime) {
  std::tm t{};
  t.tm_year = 2025 - 1900;
  // Months count from 0, so 2 is March and appears as "03" in the name.
  t.tm_mon = 2;
  t.tm_mday = 1;
  t.tm_hour = 14;
  t.tm_min = 25;
  t.tm_sec = 30;
  // Lets mktime work out daylight saving, so the local time survives the round trip in the
  // machine's own zone.
  t.tm_isdst = -1;
  auto at = std::chrono::system_clock::from_time_t(std::mktime(&t));
  EXPECT_EQ(buildLogName("foo-zemblo", at), "foo-zemblo-20250301-142530.log");
}

TEST(BuildLog, CreatedWith0666AndEmptiedWhenPresent) {
  TempDir tmp;
  std::string p = tmp.write("x.log", "old text that must go");
  // With no mask, the requested 0666 reaches the file whole. The mask belongs to the process, so
  // it is put back before an ASSERT can return early.
  mode_t old = ::umask(0);
  auto made = createBuildLog(tmp / "new.log");
  auto again = createBuildLog(p);
  ::umask(old);
  ASSERT_FALSE(made.err);
  ASSERT_FALSE(again.err);
  struct stat st;
  ASSERT_EQ(::stat((tmp / "new.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  // Each carriage return becomes a line feed of its own, so "\r\n" ends up as two.
  writeTranscript(again.value.get(), "a\rb\r\nc");
  again.value.reset();
  EXPECT_EQ(slurp(p), "a\nb\n\nc");

  auto missing = createBuildLog(tmp / "no/such/folder/x.log");
  EXPECT_TRUE(missing.err);
  EXPECT_FALSE(missing.value);
}

TEST(BuildLog, BuildsOfOneSecondGetLogsOfTheirOwn) {
  TempDir tmp;
  auto at = std::chrono::system_clock::now();
  const std::string first = buildLogName("foo-zemblo", at);
  const std::string stem = first.substr(0, first.size() - 4);
  std::vector<std::string> made;
  for (int i = 0; i < 3; i++) {
    // The log closes at the end of each pass, but its file stays and still occupies the name.
    newLog log = createNewBuildLog(tmp.path(), "foo-zemblo", at);
    ASSERT_TRUE(log.file) << log.path;
    writeTranscript(log.file.get(), "build " + std::to_string(i));
    made.push_back(log.path);
  }
  auto in = [&tmp](const std::string& name) { return paths::join(tmp.path(), name); };
  EXPECT_EQ(made, (std::vector<std::string>{in(first), in(stem + "-2.log"), in(stem + "-3.log")}));
  for (int i = 0; i < 3; i++) EXPECT_EQ(slurp(made[size_t(i)]), "build " + std::to_string(i));

  // Many at once, from threads: each gets a file of its own (created exclusively).
  TempDir race;
  // Sized up front: each thread assigns only its own element, and nothing reallocates while they
  // run.
  std::vector<std::string> paths(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < paths.size(); i++)
    threads.emplace_back([&, i] { paths[i] = createNewBuildLog(race.path(), "r", at).path; });
  for (std::thread& t : threads) t.join();
  std::sort(paths.begin(), paths.end());
  // unique compares neighbours only, hence the sort; it returns the end when no path repeats.
  EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());

  // No folder to write in: no file, and the name it would have had.
  newLog none = createNewBuildLog(in("no/such"), "foo-zemblo", at);
  // An error other than a taken name ends the tries at once, so the path keeps the name without a
  // number.
  EXPECT_FALSE(none.file);
  EXPECT_EQ(none.path, in("no/such/" + first));
}

TEST(BuildLog, SystemAndArchitectureNames) {
  EXPECT_STREQ(systemName(), osKey);  // "linux" here, "windows" on Windows
#if defined(__x86_64__)
  EXPECT_STREQ(archName(), "amd64");
#elif defined(__aarch64__)
  EXPECT_STREQ(archName(), "arm64");
#endif
}

}  // namespace

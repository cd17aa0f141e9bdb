// Archives left in the temporary folder by a run that was killed outright: at
// start, only old files of the download's own naming go.
#include "core/temp_archives.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "test_env.h"

TEST(TempArchives, StaleOnesOfTheirOwnNamingGoAndNothingElse) {
  namespace fs = std::filesystem;
  TempDir d;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(25);
  auto aged = [&](const std::string& name) {
    std::string p = d.write(name, "PK");
    fs::last_write_time(p, old);
  };
  aged("zemblo-a1B2c3.zip");   // goes
  aged("zemblo-123456.zip");   // goes
  d.write("zemblo-fresh1.zip", "PK");
  aged("zemblo-.zip");         // not the naming: the random part is missing
  aged("zemblo-a1B2c3.zip.part");
  aged("other-a1B2c3.zip");
  aged("Zemblo-a1B2c3.zip");
  paths::mkdirAll(d / "zemblo-folder.zip");
  fs::last_write_time(d / "zemblo-folder.zip", old);
  aged("target");
  fs::create_symlink(d / "target", d / "zemblo-link00.zip");

  tempArchives::removeStale(d.path());
  EXPECT_EQ(paths::list(d.path()),
            (std::vector<std::string>{"Zemblo-a1B2c3.zip", "other-a1B2c3.zip", "target",
                                      "zemblo-.zip", "zemblo-a1B2c3.zip.part",
                                      "zemblo-folder.zip", "zemblo-fresh1.zip",
                                      "zemblo-link00.zip"}));
  tempArchives::removeStale(d / "no such folder");  // nothing to do, no failure
}

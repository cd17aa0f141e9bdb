#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/paths.h"
#include "net/archive_cache.h"
#include "test_env.h"

// A download finished in a temporary folder on another file system than the
// build root (a tmpfs /tmp, a build root on a second disk) cannot be renamed
// into the cache: it is copied there, with the mode of a kept archive.
TEST(ArchiveCache, AnArchiveFromAnotherFileSystemIsCopiedIn) {
  TempDir root;
  char other[] = "/dev/shm/zemblo-cache-test.XXXXXX";
  struct stat a = {}, b = {};
  if (!mkdtemp(other)) GTEST_SKIP() << "no /dev/shm here";
  std::string from = std::string(other) + "/download.zip";
  ASSERT_FALSE(paths::writeFile(from, "PK archive bytes", 0600));
  if (stat(other, &a) != 0 || stat(root.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    paths::removeFile(from);
    rmdir(other);
    GTEST_SKIP() << "/dev/shm and the temporary folder are one file system";
  }
  const std::string rev(40, 'a');
  const std::string cache = root / ".cache";
  archiveCache::keep(cache, "quarnvale/x", rev, from);
  const std::string kept = archiveCache::pathOf(cache, "quarnvale/x", rev);
  EXPECT_EQ(paths::readFile(kept).value, "PK archive bytes");
  struct stat k = {};
  ASSERT_EQ(stat(kept.c_str(), &k), 0);
  EXPECT_EQ(k.st_mode & 0777, 0644u);
  EXPECT_EQ(paths::list(cache), std::vector<std::string>{"quarnvale_x-" + rev + ".zip"})
      << "no temporary copy stays";
  paths::removeFile(from);
  rmdir(other);
}

#include "net/zip_directory.h"

#include <gtest/gtest.h>

namespace {

// The reason gives the size the check compared, margin included, and sizes
// that differ never read the same.
TEST(ZipDirectory, TheSpaceReasonSaysWhatWasCompared) {
  const struct {
    uint64_t size, free, back;
    const char* says;
  } cases[] = {
      {65000000, 67100000, 0, "it needs 68.2 MB with room to spare, more than the 67.1 MB free"},
      {65000000, 68250000, 0, ""},  // just fits
      {65000000, 68240000, 0, "it needs 68.25 MB with room to spare, more than the 68.24 MB free"},
      {65000000, 60000000, 5000000,
       "it needs 68.2 MB with room to spare, more than the 65.0 MB free once the files it "
       "replaces are gone"},
      {65000000, 60000000, 9000000, ""},  // the files it replaces make room
  };
  for (const auto& c : cases)
    EXPECT_EQ(spaceRefusal(c.size, c.free, c.back), c.says) << c.size << " " << c.free;
}

TEST(ZipDirectory, SizesJustPastTheCapReadApart) {
  zipDirectory d;
  d.archiveSize = 1000;
  // 16 GiB and 17 bytes in five entries, one after another.
  const uint64_t sizes[] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 21};
  for (size_t i = 0; i < 5; i++)
    d.entries.push_back({"top/" + std::to_string(i), i * 100, 50, sizes[i], 0, 8, 0});
  EXPECT_EQ(zipRefusal(d),
            "it needs 17,179,869,201 bytes, more than the 17,179,869,184 bytes an archive may "
            "unpack to");
  d.entries.back().size = 4;  // 16 GiB exactly
  EXPECT_EQ(zipRefusal(d), "");
}

}  // namespace

// The system's fonts on Windows: what DirectWrite's fallback maps a character
// to (under Wine the host's Noto faces), then the fonts Windows ships for its
// range (under Wine the stand-ins that scripts/test-windows puts in the Fonts
// folder: Wine's fallback maps neither emoji nor symbols).
#include <gtest/gtest.h>

#include "core/text.h"
#include "ui/canvas.h"
#include "ui/system_fonts.h"
#include "wine.h"

namespace {

// The first of the files that loads and has c.
FontFile firstHolding(char32_t c, FontWish wish) {
  for (const FontFile& f : systemFontsFor(c, wish)) {
    auto src = makeFileFaceSource(f.path, f.index);
    if (!src.err && src.value->has(c)) return f;
  }
  return FontFile{};
}

// Whether a path names a file of the Fonts folder (Windows' letter case aside).
bool inFonts(const std::string& path, const std::string& name) {
  std::string p = text::lower(path), end = "\\fonts\\" + name;
  return p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0;
}

TEST(SystemFonts, TheSystemsFallbackThenTheFontsWindowsShips) {
  FontFile cjk = firstHolding(U'\u65E5', {});
  ASSERT_FALSE(cjk.path.empty());
  std::vector<FontFile> all = systemFontsFor(U'\u65E5', {});
  EXPECT_EQ(all.front(), cjk);  // the fallback's own answer comes first and serves
  if (underWine()) {
    EXPECT_EQ(cjk.path.rfind("Z:\\", 0), 0u) << cjk.path;  // a file of the host
  }

  FontFile emoji = firstHolding(U'\U0001F3AE', FontWish{false, false, true});
  EXPECT_TRUE(inFonts(emoji.path, "seguiemj.ttf")) << emoji.path;
  FontFile cross = firstHolding(U'\u2717', {});
  EXPECT_TRUE(inFonts(cross.path, "seguisym.ttf")) << cross.path;
  // Bold, where the bold file is missing (as under Wine): the regular one.
  FontFile bold = firstHolding(U'\u1230', FontWish{true, false, false});
  EXPECT_TRUE(inFonts(bold.path, "ebrimabd.ttf") || inFonts(bold.path, "ebrima.ttf")) << bold.path;
}

}  // namespace

// The screenshot tour run by the real program without a display.
#include <cairo.h>
#include <gtest/gtest.h>

#include "core/paths.h"
#include "test_env.h"
#include "ui/palette.h"

namespace {

std::string bin(const std::string& name) {
  return std::string(ZEMBLO_BINARY_DIR) + "/" + name;
}

RunResult tour(const IsolatedHome& h, const std::string& program, const std::string& shots,
               std::vector<std::string> more = {},
               std::map<std::string, std::optional<std::string>> env = {}) {
  std::vector<std::string> argv{bin(program), "-shots", shots};
  argv.insert(argv.end(), more.begin(), more.end());
  env.merge(h.headless());
  return runProgram(argv, env);
}

// A picture read back: its size and the colour of one pixel.
struct Picture {
  int w = 0, h = 0;
  Colour at(int x, int y) const {
    // The coordinates must lie inside the picture. The highest byte is alpha: 0xFF2E9E6B gives red
    // 2E, green 9E, blue 6B and alpha FF.
    uint32_t v = px[size_t(y) * w + x];
    return Colour{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
  }
  std::vector<uint32_t> px;
};
// A file that cannot be read gives a picture of 0 by 0, which the size checks report.
Picture load(const std::string& path) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.w = cairo_image_surface_get_width(s);
    p.h = cairo_image_surface_get_height(s);
    // Rows may be padded, so each one starts at a multiple of the stride. px is packed without
    // padding, as at() expects.
    int stride = cairo_image_surface_get_stride(s);
    const uint8_t* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.h; y++)
      for (int x = 0; x < p.w; x++)
        p.px.push_back(*reinterpret_cast<const uint32_t*>(d + y * stride + x * 4));
  }
  cairo_surface_destroy(s);
  return p;
}

std::vector<std::string> pictureNames(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back("screen-" + std::to_string(i) + ".png");
  // Sorted as text to match a listing in name order; with eleven pictures screen-10.png would come
  // before screen-2.png.
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Tour, PicturesEveryScreenAndEnds) {
  IsolatedHome h;
  std::string shots = h.dir / "shots";
  // The run must come first, since the checks below read the files it leaves in h, which are
  // deleted when h goes out of scope.
  RunResult r = tour(h, "zemblo-tour", shots);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(paths::list(shots), pictureNames(7));  // five choices: scenes 0 to 6
  for (const std::string& name : paths::list(shots)) {
    Picture p = load(paths::join(shots, name));
    EXPECT_EQ(p.w, 900) << name;
    EXPECT_EQ(p.h, 580) << name;
  }
  // Scene 0 made the game from the pattern's first alternative and found it.
  std::string game = paths::join(h.tmp, "SteamLibrary", "steamapps", "common", "Brasswick Gold");
  EXPECT_EQ(paths::list(game), std::vector<std::string>{"axcgame.exe"});
  Picture found = load(paths::join(shots, "screen-0.png"));
  EXPECT_EQ(found.at(62, 167), good);
  EXPECT_EQ(found.at(450, 94), rgb(0x2E9E6B));   // the manifest's accent
  EXPECT_EQ(found.at(650, 490), rgb(0x2E9E6B));  // the main button, active
  Picture missing = load(paths::join(shots, "screen-1.png"));
  // The same two spots as in scene 0 must now differ: the status shows warn in place of good, and
  // the button has the panel colour in place of the accent.
  EXPECT_EQ(missing.at(62, 167), warn);
  EXPECT_EQ(missing.at(650, 490), panel);
}

TEST(Tour, AllGamesLauncherPicturesThePickerOnly) {
  IsolatedHome h;
  std::string shots = h.dir / "shots";
  RunResult r = tour(h, "zemblo-installer", shots, {"-all"});
  EXPECT_EQ(r.code, 0) << r.output;
  // With -all, exactly one picture, screen-0.png, may be there; an extra one fails the test too.
  EXPECT_EQ(paths::list(shots), pictureNames(1));
}

// The tour in a language (ZEMBLO_LANG): the same seven pictures, every glyph
// drawn; Arabic's mirrored; English's the same bytes as with no language named.
TEST(Tour, InEveryLanguage) {
  IsolatedHome h;
  auto pictures = [&](const std::string& dir) {
    std::vector<std::string> out;
    for (const std::string& name : paths::list(dir)) {
      Result<std::string> png = paths::readFile(paths::join(dir, name));
      out.push_back(png.err ? "" : png.value);
    }
    return out;
  };
  std::string plain = h.dir / "plain";
  ASSERT_EQ(tour(h, "zemblo-installer", plain).code, 0);
  for (const char* lang : {"en", "de", "ja", "ar"}) {
    SCOPED_TRACE(lang);
    std::string shots = h.dir / lang, glyphs = h.dir / (std::string(lang) + ".glyphs");
    RunResult r = tour(h, "zemblo-installer", shots, {},
                       {{"ZEMBLO_LANG", lang}, {"ZEMBLO_TOUR_GLYPHS", glyphs}});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(paths::list(shots), pictureNames(7));
    Result<std::string> told = paths::readFile(glyphs);
    EXPECT_EQ(told.value, "0 0\n1 0\n2 0\n3 0\n4 0\n5 0\n6 0\n");  // none missing
    Picture start = load(paths::join(shots, "screen-0.png"));
    const bool mirrored = std::string(lang) == "ar";
    // The main button: at the right left to right, at the left mirrored.
    EXPECT_EQ(start.at(mirrored ? 250 : 650, 490), rgb(0x3A7BD5));
    EXPECT_EQ(start.at(mirrored ? 650 : 250, 490), bg);
    if (std::string(lang) == "en") {
      EXPECT_EQ(pictures(shots), pictures(plain));
    }
  }
}

}  // namespace

/*
 * Draws small frames through Canvas and checks what comes back: pixels, damage rectangles, the
 * result of flush() and a PNG read in again. The tests record between begin() and flush(), and
 * nothing can be read from the image before the flush has rasterised it. Canvases are local to
 * each test, which matters because a flush compares with the frame that the same canvas last
 * painted. Two helpers reduce whole images to a simple answer: the extent of what was drawn, and
 * whether two images are equal.
 */
#include "ui/canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "core/paths.h"
#include "ui_faces.h"

namespace {

const Colour black = rgb(0x000000), red = rgb(0xFF0000), blue = rgb(0x0000FF);

// The bounding box of pixels that differ from the background.
struct Box {
  // Starts inside out, so the first differing pixel sets all four sides; an image of pure
  // background leaves x1 and y1 at -1. Both ends are inclusive, which is why callers add 1 to get
  // the outer edge.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box ink(const Canvas& c, Colour background) {
  Box b;
  for (int y = 0; y < c.height(); y++)
    for (int x = 0; x < c.width(); x++)
      if (!(c.pixel(x, y) == background)) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST(FaceSource, RejectsDataThatIsNotAFace) {
  for (std::string_view bytes : {std::string_view(""), std::string_view("not a font at all")}) {
    auto [src, err] = makeFaceSource(bytes);
    EXPECT_TRUE(err) << bytes;
    EXPECT_EQ(src, nullptr);
  }
}

TEST(Canvas, TextHangsFromItsTopLeftCornerAndMeasuresWhatItDraws) {
  auto face = std::make_shared<Face>(testFaceSources()[regular], 40);
  Canvas c(400, 120);
  c.begin();
  c.fill(white);
  c.text(face, "HHHH", 10, 20, black);
  c.flush();
  Box b = ink(c, white);
  double baseline = 20 + face->ascent();
  EXPECT_GE(b.y0, 20);                   // nothing above the line box
  EXPECT_NEAR(b.y1 + 1, baseline, 1.5);  // "H" sits on the baseline
  // Tied to the metrics of the regular test face: 40 * 1.069 = 42.76 pixels. Another face there
  // needs another factor.
  EXPECT_NEAR(face->ascent(), 40 * 1.069, 0.5);
  double adv = face->advance("HHHH");
  // Holds because a pair of H's is not kerned; a text with kerned pairs would not measure as the
  // sum of its letters.
  EXPECT_DOUBLE_EQ(adv, 4 * face->advance("H"));
  EXPECT_GT(b.x0, 10);            // left side bearing
  EXPECT_LT(b.x1 + 1, 10 + adv);  // right side bearing
  // With the check above, this bounds the gap after the last H: more than 0 and less than 0.15 *
  // 40 = 6 pixels.
  EXPECT_GT(b.x1 + 1, 10 + adv - 0.15 * 40);
}

TEST(Canvas, ShapesAreFilledAndAntiAliased) {
  Canvas c(100, 100);
  c.begin();
  c.fill(white);
  // Spans x from 10.5 to 30.5, so column 10 is half covered: red over white keeps r at 255 and
  // brings g to about 128.
  c.rect(10.5, 10, 20, 20, red);
  c.circle(70, 30, 10, blue);
  c.line(10, 80, 90, 80, 4, black);
  c.flush();
  EXPECT_EQ(c.pixel(20, 20), red);
  EXPECT_EQ(c.pixel(9, 20), white);
  Colour edgePx = c.pixel(10, 20);  // half covered
  EXPECT_EQ(edgePx.r, 255);
  EXPECT_NEAR(edgePx.g, 128, 2);
  EXPECT_EQ(c.pixel(70, 30), blue);
  EXPECT_EQ(c.pixel(70, 45), white);
  // The pixel's centre is 8.5 from the circle's centre both ways, about 12 in a straight line,
  // beyond the radius of 10.
  EXPECT_EQ(c.pixel(78, 38), white);  // outside the circle, inside its box
  // A width of 4 centred on y = 80 covers rows 78 to 81.
  EXPECT_EQ(c.pixel(50, 79), black);
  EXPECT_EQ(c.pixel(50, 83), white);
}

TEST(Canvas, PaintsOnlyFramesThatDiffer) {
  auto face = std::make_shared<Face>(testFaceSources()[mono], 13);
  Canvas c(200, 50);
  auto frame = [&](Colour col, const std::string& s) {
    c.begin();
    c.fill(white);
    c.rect(1, 1, 10, 10, col);
    c.text(face, s, 20, 5, black);
    return c.flush();
  };
  EXPECT_TRUE(frame(red, "same"));
  EXPECT_FALSE(frame(red, "same"));
  EXPECT_EQ(c.paints(), 1u);
  EXPECT_TRUE(frame(blue, "same"));
  EXPECT_TRUE(frame(blue, "other"));
  EXPECT_FALSE(frame(blue, "other"));
  c.resize(300, 50);  // a new image must be painted even for the same frame
  EXPECT_TRUE(frame(blue, "other"));
  // No begin() since the last flush, so the same recorded frame is painted again, only because it
  // is forced.
  EXPECT_TRUE(c.flush(true));
  // The first frame, the new colour, the new text, the resized image and the forced flush; the two
  // unchanged frames don't count.
  EXPECT_EQ(c.paints(), 5u);
}

// Whether two canvases hold the same pixels, byte for byte.
bool samePixels(const Canvas& a, const Canvas& b) {
  // Goes row by row over width * 4 bytes, so padding at the end of a stride is not compared. The
  // size comes from a, so b must be at least as large.
  for (int y = 0; y < a.height(); y++)
    if (std::memcmp(a.data() + size_t(y) * a.stride(), b.data() + size_t(y) * b.stride(),
                    size_t(a.width()) * 4) != 0)
      return false;
  return true;
}

// A frame painted over the one before, only where it changed, is the same picture
// as that frame painted whole; and what changed in a corner repaints little.
TEST(Canvas, RepaintingWhatChangedGivesTheWholeFrame) {
  auto face = std::make_shared<Face>(testFaceSources()[regular], 17);
  auto bold = std::make_shared<Face>(testFaceSources()[1], 24);
  using Frame = std::function<void(Canvas&)>;
  auto base = [&](Canvas& c) {
    c.fill(white);
    c.rect(20, 20, 300, 14, blue);
    c.text(face, "Step 4 of 11:  Copying", 20, 60, black);
    c.text(bold, "\u00c9lan \u2014 \u00e5 jg", 20, 120, black);  // accents above, descenders below
  };
  const struct {
    const char* what;
    Frame before, after;
  } cases[] = {
      {"a bar that moves", base,
       [&](Canvas& c) {
         base(c);
         // The fractional x leaves partly covered columns at both ends; a repaint that missed one,
         // or blended it over old pixels, would differ from the whole frame.
         c.rect(57.3, 20, 60, 14, red);
       }},
      {"a text that changes", base,
       [&](Canvas& c) {
         c.fill(white);
         c.rect(20, 20, 300, 14, blue);
         c.text(face, "Step 5 of 11:  Copying", 20, 60, black);
         c.text(bold, "\u00c9lan \u2014 \u00e5 jg", 20, 120, black);
       }},
      {"a command gone", base,
       [&](Canvas& c) {
         c.fill(white);
         c.text(face, "Step 4 of 11:  Copying", 20, 60, black);
         c.text(bold, "\u00c9lan \u2014 \u00e5 jg", 20, 120, black);
       }},
      {"a text moved by a fraction, a circle and a line added", base,
       [&](Canvas& c) {
         c.fill(white);
         c.rect(20, 20, 300, 14, blue);
         c.text(face, "Step 4 of 11:  Copying", 20.4, 60.6, black);
         c.circle(300, 100, 12.5, red);
         c.line(100, 150, 380, 140, 2.5, blue);
         c.text(bold, "\u00c9lan \u2014 \u00e5 jg", 20, 120, black);
       }},
      {"the order of two overlapping shapes",
       [&](Canvas& c) {
         // Both frames hold the same commands and differ only where the two shapes overlap (x 40
         // to 50, y 15 to 50), so the change is found only if a cell's hash depends on order.
         base(c);
         c.rect(40, 15, 20, 40, blue);
         c.rect(30, 10, 20, 40, red);
       },
       [&](Canvas& c) {
         base(c);
         c.rect(30, 10, 20, 40, red);
         c.rect(40, 15, 20, 40, blue);
       }},
  };
  for (const auto& t : cases) {
    // step paints the second frame over the first, while whole, being new, paints it from nothing.
    Canvas step(400, 170), whole(400, 170);
    step.begin();
    t.before(step);
    ASSERT_TRUE(step.flush());
    step.begin();
    t.after(step);
    ASSERT_TRUE(step.flush()) << t.what;
    whole.begin();
    t.after(whole);
    whole.flush();
    EXPECT_TRUE(samePixels(step, whole)) << t.what;
    // Damage rectangles don't overlap, so their areas add up. The limit of half the image, 34000
    // pixels, keeps a full repaint from passing as a partial one.
    int area = 0;
    for (const Canvas::Rect& r : step.damage()) area += r.w * r.h;
    EXPECT_LT(area, 400 * 170 / 2) << t.what;
  }
}

TEST(Canvas, DamageCoversOnlyTheCellsThatChanged) {
  Canvas c(900, 580);
  auto frame = [&](double barX) {
    c.begin();
    c.fill(white);
    c.rect(36, 196, 828, 14, blue);
    c.rect(barX, 196, 60, 14, red);
    return c.flush();
  };
  ASSERT_TRUE(frame(100));
  EXPECT_EQ(c.damage(), (std::vector<Canvas::Rect>{{0, 0, 900, 580}}));  // a new image: whole
  EXPECT_FALSE(frame(100));
  ASSERT_TRUE(frame(110));
  // The bar's old and new places, in whole cells: one row of cells, few columns.
  ASSERT_EQ(c.damage().size(), 1u);
  // The bar covered x 100 to 160 and now covers 110 to 170, in rows 196 to 209. The damage must
  // reach a pixel beyond that on each side, while the upper limits leave room for rounding out to
  // cells.
  Canvas::Rect r = c.damage()[0];
  EXPECT_LE(r.x, 99);
  EXPECT_GE(r.x + r.w, 171);
  EXPECT_LE(r.w, 160);
  EXPECT_LE(r.y, 195);
  EXPECT_GE(r.y + r.h, 211);
  EXPECT_LE(r.h, 64);
  c.repaintAll();  // the pixels were lost: all of it again, even unchanged
  ASSERT_TRUE(frame(110));
  EXPECT_EQ(c.damage(), (std::vector<Canvas::Rect>{{0, 0, 900, 580}}));
}

// A canvas that paints into pixels it does not own (a window's surface).
TEST(Canvas, PaintsIntoBorrowedPixels) {
  std::vector<uint32_t> pixels(60 * 40, 0);
  Canvas c(1, 1);
  // Also takes the canvas from 1 by 1 to 60 by 40. The vector must stay alive and unresized until
  // the target changes again.
  c.target(reinterpret_cast<uint8_t*>(pixels.data()), 60, 40, 60 * 4);
  c.begin();
  c.fill(white);
  c.rect(10, 10, 20, 20, red);
  ASSERT_TRUE(c.flush());
  EXPECT_EQ(c.data(), reinterpret_cast<uint8_t*>(pixels.data()));
  EXPECT_EQ(pixels[15 * 60 + 15], 0xFFFF0000u);
  EXPECT_EQ(pixels[35 * 60 + 45], 0xFFFFFFFFu);
  // The recorded frame survives the change of target, so the flush below needs neither a new
  // begin() nor force to paint it.
  c.target(nullptr, 60, 40, 0);  // back to an image of its own: painted whole again
  EXPECT_TRUE(c.flush());
  EXPECT_NE(c.data(), reinterpret_cast<uint8_t*>(pixels.data()));
  EXPECT_EQ(c.pixel(15, 15), red);
}

TEST(Canvas, WritesThePictureAsPNG) {
  Canvas c(90, 58);
  c.begin();
  c.fill(red);
  c.rect(0, 0, 45, 58, blue);
  c.flush();
  Result<OutFile> f = OutFile::temp(paths::tempDir(), "canvas-", ".png");
  ASSERT_FALSE(f.err);
  ASSERT_FALSE(c.writePNG(f.value));
  // Closed before cairo opens the file by its path, so that everything written is there to be
  // read.
  ASSERT_FALSE(f.value.close());
  cairo_surface_t* png = cairo_image_surface_create_from_png(f.value.path().c_str());
  f.value.discard();
  // On failure cairo returns a surface in an error state, not null, so the status has to be
  // checked before the pixels are used.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 90);
  EXPECT_EQ(cairo_image_surface_get_height(png), 58);
  const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png));
  // Both samples lie in the first row, so the index is simply x: 10 is left of the edge at 45, 80
  // right of it. The mask drops the top byte, which carries no colour.
  EXPECT_EQ(px[10] & 0xffffff, 0x0000ffu);
  EXPECT_EQ(px[80] & 0xffffff, 0xff0000u);
  cairo_surface_destroy(png);
}

}  // namespace

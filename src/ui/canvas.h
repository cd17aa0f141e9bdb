// The drawing surface: a cairo image in device pixels, text shaped with HarfBuzz
// and drawn through cairo-ft from TrueType data held in memory.
//
// A frame is recorded first: begin() starts an empty list of drawing commands and
// every drawing call appends one. flush() compares the list with the one last
// rasterised, command by command, through a grid of small cells: each cell keeps
// a hash of the commands that reach into it, in order. Only cells whose hash
// moved are repainted (cairo clipped to them, every command that reaches them
// drawn again), so an unchanged frame costs neither rasterising nor presenting,
// and a progress bar that moves costs the few cells it crosses.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/error.h"
#include "core/outfile.h"
#include "ui/palette.h"

typedef struct hb_face_t hb_face_t;
typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

// TrueType data ready to make faces of any size. Made once per font kind.
struct FaceSource {
  FaceSource() = default;
  ~FaceSource();
  FaceSource(const FaceSource&) = delete;
  FaceSource& operator=(const FaceSource&) = delete;

  cairo_font_face_t* cairoFace = nullptr;  // owns the FreeType face and the data
  hb_face_t* hbFace = nullptr;
};

// Reads TrueType data (copied, so the caller's bytes need not outlive the source).
Result<std::shared_ptr<FaceSource>> makeFaceSource(std::string_view ttf);
// Reads TrueType data that lives as long as the program (built into it) in place:
// only the parts of the face in use are ever read into memory.
Result<std::shared_ptr<FaceSource>> makeEmbeddedFaceSource(std::string_view ttf);

// A face source at one pixel size.
struct Face {
  Face(std::shared_ptr<FaceSource> src, double px);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // The advance width of s in device pixels, shaped left to right. Remembered per
  // text: the screens measure the same texts every frame.
  double advance(std::string_view s) const;
  // The same, measured afresh and not remembered: for texts measured once, such
  // as the tries of a shortening.
  double measure(std::string_view s) const;
  // Where the glyphs of s reach, as drawn with the line box's top-left corner at
  // (0, 0): a box in device pixels that holds every pixel they touch. Remembered
  // per text, as advance is.
  struct Ink {
    double x0, y0, x1, y1;
  };
  Ink ink(std::string_view s) const;
  // The narrowest advance of any glyph of the face that has one, in device pixels.
  double narrowest() const;
  // The distance from the top of the line box to the baseline, in device pixels.
  double ascent() const { return ascent_; }
  double px() const { return px_; }

 private:
  friend class Canvas;
  // Shapes s into buf; the caller reads glyphs and positions from it.
  void shape(std::string_view s, hb_buffer_t* buf) const;
  // The glyphs of s as drawn with the line box's top-left corner at (x, y)
  // (shaped in the calling thread's buffer).
  void glyphs(std::string_view s, double x, double y, std::vector<cairo_glyph_t>& out) const;

  std::shared_ptr<FaceSource> src_;
  double px_;
  double ascent_ = 0;
  hb_font_t* hb_ = nullptr;
  cairo_scaled_font_t* scaled_ = nullptr;

  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  mutable std::unordered_map<std::string, double, Hash, std::equal_to<>> widths_;
  mutable std::unordered_map<std::string, Ink, Hash, std::equal_to<>> inks_;
  mutable double narrowest_ = -1;  // found on first use
};

class Canvas {
 public:
  // An image of w by h device pixels.
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return w_; }
  int height() const { return h_; }
  // Changes the image size; the next flush paints afresh.
  void resize(int w, int h);

  // Starts recording a new frame.
  void begin();
  // Drawing commands, in device pixels, anti-aliased.
  void fill(Colour c);
  void rect(double x, double y, double w, double h, Colour c);
  void circle(double cx, double cy, double r, Colour c);
  void line(double x0, double y0, double x1, double y1, double width, Colour c);
  // A single line of text whose line box has its top-left corner at (x, y): the
  // baseline lies one ascent below y.
  void text(const std::shared_ptr<Face>& f, std::string_view s, double x, double y, Colour c);
  // The commands after this one paint only inside [x0, x1) x [y0, y1) (whole
  // device pixels), until the next clip or unclip.
  void clip(int x0, int y0, int x1, int y1);
  // The same for a view of content that scrolls: what the commands after it draw
  // is content shown `scrolled` pixels up from where it lies. A frame whose view
  // only scrolled by whole pixels since the last one has the view's pixels moved
  // and paints only the rows that came into sight and what changed.
  void view(int x0, int y0, int x1, int y1, double scrolled);
  void unclip();

  // Draws into pixels that someone else owns (a window's own surface): rows of
  // 32-bit native-endian ARGB, w by h, stride bytes apart, alive until the next
  // target or resize call. Null: the canvas's own image. Either way the next flush
  // paints everything.
  void target(uint8_t* pixels, int w, int h, int stride);

  // The pixels no longer show the last frame (a window's surface was lost): the
  // next flush paints everything.
  void repaintAll() { stale_ = true; }

  // Rasterises what changed in the recorded frame since the last flush (all of it
  // when force is set or the image is new). Returns whether it painted.
  bool flush(bool force = false);
  // The device-pixel rectangles the last painting flush changed (painted, or moved
  // with a view that scrolled), none overlapping (a flush that paints nothing
  // leaves them).
  struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
  };
  const std::vector<Rect>& damage() const { return damage_; }
  // How many flushes have painted.
  uint64_t paints() const { return paints_; }

  // The painted image: one pixel, rows of 32-bit native-endian ARGB, a PNG file.
  Colour pixel(int x, int y) const;
  const uint8_t* data() const;
  int stride() const;
  // Writes the image as PNG to an open file (not closed here).
  Error writePNG(OutFile& f) const;

 private:
  struct Cmd {
    // Clip: a..d, none when c < a; a view has col.a = 1 and e its offset.
    enum Kind : uint8_t { Fill, Rect, Circle, Line, Text, Clip } kind;
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    Colour col;
    std::shared_ptr<Face> face;
    std::string s;
  };
  // The device pixels a command may touch, anti-aliasing included: x0, y0 inside,
  // x1, y1 outside.
  struct Box {
    int x0, y0, x1, y1;
    bool operator==(const Box&) const = default;
  };
  Box bounds(const Cmd& c) const;
  // Hashes the frame's commands into the cells they reach; the cells that changed
  // become found_ (merged into rectangles).
  void findDamage(bool all);
  // A scrolled view of a frame: its rectangle, offset and the hashes of its
  // content's cells (rows from row0, in content pixels: screen y + offset).
  struct View {
    bool on = false;
    Box at{0, 0, 0, 0};
    double offset = 0;
    int row0 = 0, rows = 0, cols = 0;
    std::vector<uint64_t> cells;
  };
  void mark(std::vector<char>& marked, Box b) const;
  void viewDamage(const View& now, const std::vector<Box>& outside, std::vector<char>& paint,
                  std::vector<char>& shown);
  void moveView();
  void paint(const Cmd& c);
  // Applies a clip command while painting (dropping the one before, when
  // `clipped`); returns whether a clip is now in force.
  bool clipTo(const Cmd& c, bool clipped);
  void paintText(const Cmd& c);
  void makeSurface(uint8_t* pixels, int stride);

  int w_, h_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::vector<Cmd> frame_;       // being recorded
  std::vector<Box> boxes_;       // frame_'s bounds, found by flush
  std::vector<uint64_t> cells_;  // per cell: the hash of the commands painted into it
  std::vector<Rect> damage_;     // changed on the image by the last painting flush: painted or moved
  std::vector<Rect> found_;      // found by this flush; kept for its room
  std::vector<Rect> painted_;    // painted
  View view_;                    // the last frame's view
  int moveBy_ = 0;               // the view's pixels move up by this much at the flush
  Box moveAt_{0, 0, 0, 0};
  std::vector<cairo_glyph_t> glyphs_;  // kept between texts
  bool borrowed_ = false;              // surface_ draws into someone else's pixels
  bool stale_ = true;                  // the image does not show what cells_ says
  uint64_t paints_ = 0;
};

// The drawing surface: a cairo image in device pixels, text shaped with HarfBuzz
// and drawn through cairo-ft from TrueType data held in memory.
//
// A frame is recorded first: begin() starts an empty list of drawing commands and
// every drawing call appends one. flush() compares the list with the one last
// rasterised and paints the image only when they differ, so an unchanged frame
// costs neither rasterising nor presenting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "error.h"
#include "outfile.h"
#include "ui/palette.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;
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
  // The narrowest advance of any glyph of the face that has one, in device pixels.
  double narrowest() const;
  // The distance from the top of the line box to the baseline, in device pixels.
  double ascent() const { return ascent_; }
  double px() const { return px_; }

 private:
  friend class Canvas;
  // Shapes s into buf; the caller reads glyphs and positions from it.
  void shape(std::string_view s, hb_buffer_t* buf) const;

  std::shared_ptr<FaceSource> src_;
  double px_;
  double ascent_ = 0;
  hb_font_t* hb_ = nullptr;
  cairo_scaled_font_t* scaled_ = nullptr;

  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  mutable std::unordered_map<std::string, double, Hash, std::equal_to<>> widths_;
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

  // Rasterises the recorded frame when it differs from the last one painted (or
  // when force is set). Returns whether it painted.
  bool flush(bool force = false);
  // Counts paints; a window presents when this moved since its last present.
  uint64_t paints() const { return paints_; }

  // The painted image: one pixel, rows of 32-bit native-endian ARGB, a PNG file.
  Colour pixel(int x, int y) const;
  const uint8_t* data() const;
  int stride() const;
  // Writes the image as PNG to an open file (not closed here).
  Error writePNG(OutFile& f) const;

 private:
  struct Cmd {
    enum Kind : uint8_t { Fill, Rect, Circle, Line, Text } kind;
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    Colour col;
    std::shared_ptr<Face> face;
    std::string s;
    bool operator==(const Cmd&) const = default;
  };
  void paint(const Cmd& c);
  void paintText(const Cmd& c);

  int w_, h_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  hb_buffer_t* buf_ = nullptr;
  std::vector<Cmd> frame_;    // being recorded
  std::vector<Cmd> painted_;  // on the image
  bool stale_ = true;         // the image does not show painted_
  uint64_t paints_ = 0;
};

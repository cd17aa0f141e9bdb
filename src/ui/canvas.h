// The drawing surface: a cairo image in device pixels, text shaped with HarfBuzz
// and drawn through cairo-ft from TrueType data held in memory.
//
// A text is drawn with its own face alone when that face has every character and
// nothing in it reads right to left. Otherwise it is laid out in runs
// (ui/text_runs.h): in reading order, each run with the first face that has all
// of its characters (the face's fallbacks: the other embedded faces, then the
// system's, ui/fallback.h), shaped with its script and direction.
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
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/error.h"
#include "core/outfile.h"
#include "ui/palette.h"
#include "ui/system_fonts.h"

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
  hb_font_t* cmap = nullptr;  // at the face's own scale: which characters it has

  // Whether the face has a glyph for c.
  bool has(char32_t c) const;
  // Whether it has one for every character of a cluster that needs one (the
  // default-ignorable ones need none).
  bool hasAll(std::u32string_view cluster) const;
};

// Reads TrueType data (copied, so the caller's bytes need not outlive the source).
Result<std::shared_ptr<FaceSource>> makeFaceSource(std::string_view ttf);
// Reads TrueType data that lives as long as the program (built into it) in place:
// only the parts of the face in use are ever read into memory.
Result<std::shared_ptr<FaceSource>> makeEmbeddedFaceSource(std::string_view ttf);
// Reads face `index` of a font file (mapped into memory, not read).
Result<std::shared_ptr<FaceSource>> makeFileFaceSource(const std::string& path, int index);

// What a face falls back on for the characters it lacks.
struct FaceFallback {
  // The other embedded faces, tried first, in order.
  std::vector<std::shared_ptr<FaceSource>> others;
  // How the system's faces are asked for; in a monospaced face, characters of
  // East Asian width Wide or Full drawn by a fallback face take two cells.
  FontWish wish;
  // Whether the system's faces are asked after the others (off: what the
  // embedded faces lack is drawn as the missing-glyph box).
  bool system = true;
};

// A face source at one pixel size.
struct Face {
  // Without a fallback, every text is drawn with src alone.
  Face(std::shared_ptr<FaceSource> src, double px, std::optional<FaceFallback> fallback = {});
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // The advance width of s in device pixels, as drawn. Remembered per text: the
  // screens measure the same texts every frame.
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

  // One run of a laid-out text: glyphs of one face (this one or a fallback face
  // of the same size), placed for the line box's top-left corner at (0, 0).
  struct Run {
    const Face* face;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<uint32_t> clusters;  // per glyph: the byte of s where its cluster begins
  };
  // The runs of s from left to right, as drawn; empty when s is drawn with this
  // face alone (simple). Remembered per text, as advance is.
  const std::vector<Run>& runs(std::string_view s) const;
  // Whether s is drawn with this face alone, left to right, as one shaping.
  bool simple(std::string_view s) const;

 private:
  friend class Canvas;
  struct Layout {
    double advance = 0;
    std::vector<Run> runs;
  };
  // Shapes s into buf; the caller reads glyphs and positions from it.
  void shape(std::string_view s, hb_buffer_t* buf) const;
  // The glyphs of s as drawn with the line box's top-left corner at (x, y)
  // (shaped in the calling thread's buffer), s simple.
  void glyphs(std::string_view s, double x, double y, std::vector<cairo_glyph_t>& out) const;
  // s laid out in runs, with the fallback faces.
  Layout layOut(std::string_view s) const;
  const Layout& layout(std::string_view s) const;  // remembered
  // The index in faces of the face that draws a cluster (adding it when new).
  int faceOf(std::string_view cluster, std::vector<const Face*>& faces) const;
  // This face's size made of another source, made once.
  const Face* sized(const std::shared_ptr<FaceSource>& src) const;
  // A system face arrived since the texts were laid out: forgets them.
  void refresh() const;

  std::shared_ptr<FaceSource> src_;
  double px_;
  double ascent_ = 0;
  hb_font_t* hb_ = nullptr;
  cairo_scaled_font_t* scaled_ = nullptr;
  std::optional<FaceFallback> fallback_;

  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  mutable std::unordered_map<std::string, double, Hash, std::equal_to<>> widths_;
  mutable std::unordered_map<std::string, Ink, Hash, std::equal_to<>> inks_;
  mutable std::unordered_map<std::string, Layout, Hash, std::equal_to<>> layouts_;
  mutable std::unordered_map<const FaceSource*, std::unique_ptr<Face>> sized_;
  mutable uint64_t generation_ = 0;  // of ui/fallback.h, when the texts above were laid out
  mutable double narrowest_ = -1;    // found on first use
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
  // Lays out the recorded frame's texts without painting them: the faces they
  // need are asked for (ui/fallback.h).
  void layOut() const;
  // How many glyphs of the recorded frame's texts are the missing-glyph box:
  // characters that no face had (or whose face had not arrived yet).
  size_t missingGlyphs() const;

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

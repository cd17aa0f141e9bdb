/*
 * Records a frame as a list of drawing commands and paints with cairo just what differs from the
 * frame before. Text goes through Face, which shapes it with HarfBuzz, borrows other faces for
 * characters its own lacks, and caches the results until the fallback generation changes. A frame
 * runs from begin through the drawing calls to flush, where findDamage hashes the commands into
 * grid cells, viewDamage turns scrolling into a pixel move, and the commands are replayed inside
 * the rectangles found. This relies on the surface still holding the last frame, so a new surface
 * is marked stale and painted whole.
 */
#include "ui/canvas.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>

#include "core/graphemes.h"
#include "core/random_reads.h"
#include "core/text.h"
#include "ui/cairo_locks.h"
#include "ui/fallback.h"
#include "ui/text_runs.h"

namespace {

// One FreeType library for the process; faces are made under its lock.
std::mutex ftMu;
// Null when FreeType fails to start; the static keeps that result, so a failure is not tried
// again. Call with ftMu held.
FT_Library ftLibrary() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// The font bytes, shared by the FreeType face and the HarfBuzz blob; each side
// holds its own reference and drops it when its library lets go of the face.
// A copy of the caller's data, the data itself when it lives as long as the
// program, or a font file mapped into memory.
struct FontData {
  std::string owned;
  // Points into owned, into the mapped blob or at the caller's memory, so it must be set once
  // owned has reached its final place.
  std::string_view bytes;
  hb_blob_t* mapped = nullptr;
  ~FontData() {
    if (mapped) hb_blob_destroy(mapped);
  }
};
using Bytes = std::shared_ptr<const FontData>;

// Ties the bytes to the face: FreeType reads a memory face's data for as long as the face lives,
// without copying it.
struct FtOwner {
  Bytes bytes;
  FT_Face face;
};

// The address is the key; the contents do not matter.
const cairo_user_data_key_t ftOwnerKey{};

// Runs when cairo lets go of the font face. The face goes first and the bytes after it, since
// FreeType may read them until FT_Done_Face returns.
void dropFtOwner(void* p) {
  auto* o = static_cast<FtOwner*>(p);
  {
    std::lock_guard<std::mutex> l(ftMu);
    FT_Done_Face(o->face);
  }
  delete o;
}

// Drops one shared reference; the font data stays while the FreeType side still holds its own.
void dropBytes(void* p) {
  delete static_cast<Bytes*>(p);
}

// The face returned carries one reference that belongs to the caller; FaceSource's destructor
// gives it back.
Result<cairo_font_face_t*> cairoFace(const Bytes& bytes, int index) {
  FT_Face ft = nullptr;
  {
    std::lock_guard<std::mutex> l(ftMu);
    FT_Library lib = ftLibrary();
    if (!lib) return {nullptr, Error::make("font: FreeType did not start")};
    FT_Error e = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes->bytes.data()),
                                    FT_Long(bytes->bytes.size()), index, &ft);
    if (e != 0)
      return {nullptr,
              Error::make("font: not a TrueType face (FreeType error " + std::to_string(e) + ")")};
  }
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
  auto* owner = new FtOwner{bytes, ft};
  if (cairo_font_face_set_user_data(cf, &ftOwnerKey, owner, dropFtOwner) != CAIRO_STATUS_SUCCESS) {
    // The owner was not attached, so destroying the cairo face does not release it: it has to be
    // dropped by hand here.
    cairo_font_face_destroy(cf);
    dropFtOwner(owner);
    return {nullptr, Error::make("font: cairo could not take the face")};
  }
  return {cf, Error()};
}

hb_face_t* harfbuzzFace(const Bytes& bytes, int index) {
  hb_blob_t* blob = hb_blob_create(bytes->bytes.data(), unsigned(bytes->bytes.size()),
                                   HB_MEMORY_MODE_READONLY, new Bytes(bytes), dropBytes);
  hb_face_t* f = hb_face_create(blob, unsigned(index));
  // The HarfBuzz face holds its own reference to the blob, so the bytes stay until that face is
  // destroyed.
  hb_blob_destroy(blob);
  return f;
}

// One shaping buffer per thread, kept: allocating one per call would cost more
// than shaping.
hb_buffer_t* threadBuffer() {
  // The contents last until the next shaping on this thread, so glyph arrays taken from the buffer
  // must be used before anything else is shaped.
  thread_local struct Buf {
    hb_buffer_t* b = hb_buffer_create();
    ~Buf() { hb_buffer_destroy(b); }
  } buf;
  return buf.b;
}

void source(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace

FaceSource::~FaceSource() {
  if (cmap) hb_font_destroy(cmap);
  if (hbFace) hb_face_destroy(hbFace);
  if (cairoFace) cairo_font_face_destroy(cairoFace);
}

namespace {

Result<std::shared_ptr<FaceSource>> faceSource(Bytes bytes, int index = 0) {
  // Before cairoFace, which makes the first cairo call when a font is loaded ahead of any canvas.
  readyCairoLocks();
  auto [cf, err] = cairoFace(bytes, index);
  if (err) return {nullptr, err};
  auto src = std::make_shared<FaceSource>();
  src->cairoFace = cf;
  src->hbFace = harfbuzzFace(bytes, index);
  src->cmap = hb_font_create(src->hbFace);
  // HarfBuzz answers unusable data with an empty face rather than an error, so the glyph count is
  // what reveals it.
  if (hb_face_get_glyph_count(src->hbFace) == 0)
    return {nullptr, Error::make("font: the face has no glyphs")};
  return {src, Error()};
}

}  // namespace

// Looks in the character map without shaping. Glyph 0 is the missing-glyph box and counts as not
// having the character.
bool FaceSource::has(char32_t c) const {
  hb_codepoint_t g = 0;
  return hb_font_get_nominal_glyph(cmap, hb_codepoint_t(c), &g) && g != 0;
}

// Ignorable characters may be absent, since they need no glyph of their own; an empty cluster
// passes.
bool FaceSource::hasAll(std::u32string_view cluster) const {
  for (char32_t c : cluster)
    if (!has(c) && !text::ignorable(c)) return false;
  return true;
}

Result<std::shared_ptr<FaceSource>> makeFileFaceSource(const std::string& path, int index) {
  auto data = std::make_shared<FontData>();
  // From here the blob belongs to data, whose destructor releases it, also when faceSource fails
  // below.
  data->mapped = hb_blob_create_from_file_or_fail(path.c_str());
  if (!data->mapped) return {nullptr, Error::make("font: cannot read " + path)};
  unsigned n = 0;
  const char* bytes = hb_blob_get_data(data->mapped, &n);
  data->bytes = std::string_view(bytes, n);
  return faceSource(data, index);
}

Result<std::shared_ptr<FaceSource>> makeFaceSource(std::string_view ttf) {
  auto data = std::make_shared<FontData>();
  data->owned.assign(ttf);
  // Taken after the copy sits inside the shared object; a view of a string that is moved later
  // could be left dangling.
  data->bytes = data->owned;
  return faceSource(data);
}

// Nothing is copied, so ttf must outlive every face made from this source.
Result<std::shared_ptr<FaceSource>> makeEmbeddedFaceSource(std::string_view ttf) {
  readAtRandom(ttf);
  // The temporary is copied into the shared object; with mapped null, its destructor has nothing
  // to release.
  return faceSource(std::make_shared<FontData>(FontData{{}, ttf}));
}

Face::Face(std::shared_ptr<FaceSource> src, double px, std::optional<FaceFallback> fallback)
    : src_(std::move(src)), px_(px), fallback_(std::move(fallback)) {
  hb_ = hb_font_create(src_->hbFace);
  // HarfBuzz is given sizes in 64ths of a pixel, so positions come back as whole numbers with that
  // precision: 13.5 px gives a scale of 864, and an advance of 480 is 7.5 px.
  int scale = int(std::lround(px * 64));
  hb_font_set_scale(hb_, scale, scale);
  hb_font_extents_t ext{};
  hb_font_get_h_extents(hb_, &ext);
  // The distance from a text's top to its baseline. Callers place text by its top, and glyphs and
  // layOut add this.
  ascent_ = ext.ascender / 64.0;

  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, px, px);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_SLIGHT);
  // Keeps cairo from rounding metrics to whole pixels; the advances used here are HarfBuzz's
  // fractional ones.
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  scaled_ = cairo_scaled_font_create(src_->cairoFace, &fm, &ctm, opt);
  cairo_font_options_destroy(opt);
}

Face::~Face() {
  cairo_scaled_font_destroy(scaled_);
  hb_font_destroy(hb_);
}

// Shapes the whole text as one left-to-right run in this face alone. That is right for texts that
// pass simple; the others go through layOut.
void Face::shape(std::string_view s, hb_buffer_t* buf) const {
  hb_buffer_clear_contents(buf);
  hb_buffer_add_utf8(buf, s.data(), int(s.size()), 0, int(s.size()));
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  // Fills in just what is still unset, script and language here, so the direction set above
  // stands.
  hb_buffer_guess_segment_properties(buf);
  hb_shape(hb_, buf, nullptr, 0);
}

// Tells whether one shaping with this face is enough. Without a fallback the answer is yes even
// for characters the face lacks, which then show as its missing-glyph box. Otherwise the face must
// have each character that is not ignorable, and the text must need no reordering.
bool Face::simple(std::string_view s) const {
  if (!fallback_) return true;
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {  // every embedded face has ASCII
      n = 1;
      continue;
    }
    // Sets n to the bytes the character takes, which is the loop's next step.
    char32_t c = text::decode(s, i, n);
    if (!src_->has(c) && !text::ignorable(c)) return false;
  }
  return !needsBidi(s);
}

// A system face that arrives can change which face draws a character, so widths, ink boxes and
// layouts are all dropped together. The faces in sized_ stay, as they depend on source and size
// alone. References into the caches do not survive this.
void Face::refresh() const {
  uint64_t g = fallback::generation();
  if (g == generation_) return;
  generation_ = g;
  widths_.clear();
  inks_.clear();
  layouts_.clear();
}

double Face::advance(std::string_view s) const {
  refresh();
  if (auto it = widths_.find(s); it != widths_.end()) return it->second;
  // A text that is not simple is laid out through the cache, so that drawing it later finds the
  // layout ready.
  double w = simple(s) ? measure(s) : layout(s).advance;
  // A running build shows new output lines all the time: start afresh now and then
  // rather than keep every text ever measured.
  if (widths_.size() >= 4096) widths_.clear();
  return widths_.emplace(std::string(s), w).first->second;
}

// The smallest positive advance of any glyph in the face, in pixels. Zero advances, as combining
// marks often have, are passed over; a face with no positive advance gives 0. The scan covers all
// glyphs, so the result is kept, and a negative narrowest_ means not scanned yet.
double Face::narrowest() const {
  if (narrowest_ >= 0) return narrowest_;
  hb_position_t least = 0;
  unsigned n = hb_face_get_glyph_count(src_->hbFace);
  for (unsigned g = 0; g < n; g++) {
    hb_position_t a = hb_font_get_glyph_h_advance(hb_, g);
    if (a > 0 && (least == 0 || a < least)) least = a;
  }
  narrowest_ = least / 64.0;
  return narrowest_;
}

// Works the width out afresh, without the caches. The sum is kept in whole 64ths and divided once
// at the end, so no rounding builds up.
double Face::measure(std::string_view s) const {
  if (!simple(s)) return layOut(s).advance;
  shape(s, threadBuffer());
  unsigned n = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(threadBuffer(), &n);
  int64_t sum = 0;
  for (unsigned i = 0; i < n; i++) sum += pos[i].x_advance;
  return sum / 64.0;
}

// Replaces the contents of out with the glyphs of a simple text whose top left is at x, y. Here x
// serves as the pen: offsets move a single glyph, advances move everything after it.
void Face::glyphs(std::string_view s, double x, double y, std::vector<cairo_glyph_t>& out) const {
  hb_buffer_t* buf = threadBuffer();
  shape(s, buf);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  out.resize(n);
  double baseline = y + ascent_;
  for (unsigned i = 0; i < n; i++) {
    // After shaping, codepoint holds a glyph index, no longer a character.
    out[i].index = info[i].codepoint;
    out[i].x = x + pos[i].x_offset / 64.0;
    // HarfBuzz counts upwards and cairo downwards, hence the minus: an offset of 128 raises the
    // glyph by 2 pixels.
    out[i].y = baseline - pos[i].y_offset / 64.0;
    x += pos[i].x_advance / 64.0;
  }
}

// The same size in another source, made on first use and owned by this face, so the raw pointers
// kept in layouts are good while this face lives. The new Face holds src, so the address used as
// the key cannot be reused by another source.
const Face* Face::sized(const std::shared_ptr<FaceSource>& src) const {
  if (src.get() == src_.get()) return this;
  auto it = sized_.find(src.get());
  if (it == sized_.end()) it = sized_.emplace(src.get(), std::make_unique<Face>(src, px_)).first;
  return it->second.get();
}

// Picks one face for the whole cluster, so that marks stay with their base: this face, then the
// first of the listed others that has all of it, then a system face if allowed. Returns the face's
// index in faces, adding it when new; layOut puts this face at index 0.
int Face::faceOf(std::string_view cluster, std::vector<const Face*>& faces) const {
  std::u32string cps = text::codepoints(cluster);
  const Face* f = this;
  if (!src_->hasAll(cps)) {
    std::shared_ptr<FaceSource> other;
    // Here fallback_ is set: without one, simple accepts every text and layOut is not reached.
    for (const auto& o : fallback_->others)
      if (o && o->hasAll(cps)) {
        other = o;
        break;
      }
    if (!other && fallback_->system) {
      FontWish wish = fallback_->wish;
      wish.emoji = text::emojiCluster(cps);
      other = fallback::faceFor(cps, wish);
    }
    if (other) f = sized(other);  // else the missing-glyph box of this face
  }
  for (size_t i = 0; i < faces.size(); i++)
    if (faces[i] == f) return int(i);
  faces.push_back(f);
  return int(faces.size() - 1);
}

// Lays out a text that needs several faces or directions, with its top left at 0, 0. Each run is
// shaped by its own face and placed where the one before it ended; paintText adds the position on
// the canvas.
Face::Layout Face::layOut(std::string_view s) const {
  std::vector<const Face*> faces{this};
  std::vector<TextRun> runs =
      textRuns(s, [&](std::string_view cluster) { return faceOf(cluster, faces); });
  Layout out;
  hb_buffer_t* buf = threadBuffer();
  // Zero turns the cell fitting off. Measured ahead of the loop, because measure shapes into the
  // same thread buffer and would overwrite a run's glyphs.
  const double cell = fallback_ && fallback_->wish.mono ? measure(" ") : 0;
  double x = 0, baseline = ascent_;
  for (const TextRun& r : runs) {
    const Face* f = faces[size_t(r.source)];
    hb_buffer_clear_contents(buf);
    // The whole text is passed with the run's range inside it: HarfBuzz sees the neighbouring
    // characters as context, and cluster values stay byte offsets into s.
    hb_buffer_add_utf8(buf, s.data(), int(s.size()), unsigned(r.start), int(r.end - r.start));
    hb_buffer_set_direction(buf, r.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (r.script != HB_SCRIPT_COMMON) hb_buffer_set_script(buf, r.script);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(f->hb_, buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    // A wide character of another face in a monospaced text: two cells, the
    // glyphs centred in them.
    std::vector<double> shift(n, 0);
    if (cell > 0 && f != this) {
      for (unsigned i = 0; i < n;) {
        unsigned j = i;
        double natural = 0;
        // Glyphs with the same cluster value come from the same characters and have to move
        // together.
        for (; j < n && info[j].cluster == info[i].cluster; j++) natural += pos[j].x_advance / 64.0;
        size_t len = 0;
        if (text::wide(text::decode(s, info[i].cluster, len))) {
          // With cells of 8 and glyphs 14 wide, extra is 2: each glyph shifts right by 1 and the
          // last advance grows by 128 units, so the next cluster starts 16 from this one's start.
          // Glyphs wider than two cells give a negative extra and are pulled left instead.
          double extra = 2 * cell - natural;
          for (unsigned g = i; g < j; g++) shift[g] = extra / 2;
          pos[j - 1].x_advance += hb_position_t(std::lround(extra * 64));
        }
        i = j;
      }
    }
    Run run{f, std::vector<cairo_glyph_t>(n), std::vector<uint32_t>(n)};
    for (unsigned i = 0; i < n; i++) {
      run.clusters[i] = info[i].cluster;
      run.glyphs[i].index = info[i].codepoint;
      run.glyphs[i].x = x + pos[i].x_offset / 64.0 + shift[i];
      run.glyphs[i].y = baseline - pos[i].y_offset / 64.0;
      x += pos[i].x_advance / 64.0;
    }
    out.runs.push_back(std::move(run));
  }
  out.advance = x;
  return out;
}

// The reference lasts until the cache is cleared, by refresh or at the limit below, so use it
// before asking for another layout.
const Face::Layout& Face::layout(std::string_view s) const {
  refresh();
  if (auto it = layouts_.find(s); it != layouts_.end()) return it->second;
  if (layouts_.size() >= 4096) layouts_.clear();  // as advance: new output lines all the time
  return layouts_.emplace(std::string(s), layOut(s)).first->second;
}

// An empty list tells the caller that the text is simple and is to be drawn through glyphs.
const std::vector<Face::Run>& Face::runs(std::string_view s) const {
  static const std::vector<Run> none;
  return simple(s) ? none : layout(s).runs;
}

// The box that the text's visible pixels fill, relative to its top left; bounds moves it to where
// the text is drawn. A text of blanks gives an empty box.
Face::Ink Face::ink(std::string_view s) const {
  refresh();
  if (auto it = inks_.find(s); it != inks_.end()) return it->second;
  // The bearings count from the first glyph's position.
  auto extents = [](const Face* f, const std::vector<cairo_glyph_t>& g, Ink& box) {
    cairo_text_extents_t e{};
    cairo_scaled_font_glyph_extents(f->scaled_, g.data(), int(g.size()), &e);
    if (g.empty() || e.width <= 0 || e.height <= 0) return;  // blanks: nothing drawn
    double x = g[0].x + e.x_bearing, y = g[0].y + e.y_bearing;
    Ink i{x, y, x + e.width, y + e.height};
    // Still empty: no run with ink has been met, so the zero box must not be joined in.
    if (box.x1 <= box.x0)
      box = i;
    else
      box = Ink{std::min(box.x0, i.x0), std::min(box.y0, i.y0), std::max(box.x1, i.x1),
                std::max(box.y1, i.y1)};
  };
  Ink box{0, 0, 0, 0};
  if (simple(s)) {
    std::vector<cairo_glyph_t> g;
    glyphs(s, 0, 0, g);
    extents(this, g, box);
  } else {
    for (const Run& r : layout(s).runs) extents(r.face, r.glyphs, box);
  }
  if (inks_.size() >= 4096) inks_.clear();  // as advance: new output lines all the time
  return inks_.emplace(std::string(s), box).first->second;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
  readyCairoLocks();
  // With no surface yet, resize makes one even though the size already matches.
  resize(w, h);
}

Canvas::~Canvas() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// The caller sets w_ and h_ first. Given pixels stay the caller's and must outlast the surface;
// null makes cairo allocate its own.
void Canvas::makeSurface(uint8_t* pixels, int stride) {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = pixels
                 ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w_, h_, stride)
                 : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
  cr_ = cairo_create(surface_);
  // The new surface does not hold the last frame, so comparing with that frame would leave parts
  // unpainted.
  stale_ = true;
}

// Keeps the surface, and with it the last frame, when nothing changes. Sizes below 1 become 1, so
// there is always a pixel to draw on. A borrowed surface is replaced even at the same size.
void Canvas::resize(int w, int h) {
  if (surface_ && !borrowed_ && w == w_ && h == h_) return;
  w_ = w < 1 ? 1 : w;
  h_ = h < 1 ? 1 : h;
  borrowed_ = false;
  makeSurface(nullptr, 0);
}

// Draws into the caller's memory, or into an own image when pixels is null.
void Canvas::target(uint8_t* pixels, int w, int h, int stride) {
  if (!pixels) {
    resize(w, h);
    return;
  }
  // The same memory in the same shape is taken to hold the last frame still, so the next flush may
  // paint only the changes.
  if (borrowed_ && pixels == cairo_image_surface_get_data(surface_) && w == w_ && h == h_ &&
      stride == cairo_image_surface_get_stride(surface_))
    return;
  w_ = w;
  h_ = h;
  borrowed_ = true;
  makeSurface(pixels, stride);
}

// Forgets the commands but not the cell hashes or the pixels, which the next flush compares with
// and builds on.
void Canvas::begin() {
  frame_.clear();
}

void Canvas::fill(Colour c) {
  frame_.push_back(Cmd{Cmd::Fill, 0, 0, 0, 0, 0, c, {}, {}});
}

void Canvas::rect(double x, double y, double w, double h, Colour c) {
  frame_.push_back(Cmd{Cmd::Rect, x, y, w, h, 0, c, {}, {}});
}

void Canvas::circle(double cx, double cy, double r, Colour c) {
  frame_.push_back(Cmd{Cmd::Circle, cx, cy, r, 0, 0, c, {}, {}});
}

void Canvas::line(double x0, double y0, double x1, double y1, double width, Colour c) {
  frame_.push_back(Cmd{Cmd::Line, x0, y0, x1, y1, width, c, {}, {}});
}

void Canvas::text(const std::shared_ptr<Face>& f, std::string_view s, double x, double y,
                  Colour c) {
  // Since nothing is recorded without a face, painting and measuring can use c.face unchecked. The
  // text is copied and the face shared, so both outlast the caller's own until flush.
  if (s.empty() || !f) return;
  frame_.push_back(Cmd{Cmd::Text, x, y, 0, 0, 0, c, f, std::string(s)});
}

// Holds the far edges, not a size. It replaces the clip before it rather than narrowing it.
void Canvas::clip(int x0, int y0, int x1, int y1) {
  frame_.push_back(Cmd{Cmd::Clip, double(x0), double(y0), double(x1), double(y1), 0, {}, {}, {}});
}

void Canvas::view(int x0, int y0, int x1, int y1, double scrolled) {
  Cmd c{Cmd::Clip, double(x0), double(y0), double(x1), double(y1), scrolled, {}, {}, {}};
  // A clip has no colour, so its alpha marks it as a scrolled view; e holds the distance scrolled.
  c.col.a = 1;
  frame_.push_back(std::move(c));
}

void Canvas::unclip() {
  // A right edge left of the left edge means no clip at all; findDamage and clipTo both test for
  // it.
  frame_.push_back(Cmd{Cmd::Clip, 0, 0, -1, -1, 0, {}, {}, {}});
}

Canvas::Box Canvas::bounds(const Cmd& c) const {
  // Anti-aliasing reaches one pixel past a shape; glyphs are placed on whole
  // pixels and hinted, so they get a little more.
  auto box = [](double x0, double y0, double x1, double y1, double pad) {
    // Rounds outwards, and accepts negative sizes and lines drawn backwards: a rectangle from
    // 10.5, 20 wide, spans 9 to 32 with its pad of 1.
    return Box{int(std::floor(std::min(x0, x1) - pad)), int(std::floor(std::min(y0, y1) - pad)),
               int(std::ceil(std::max(x0, x1) + pad)), int(std::ceil(std::max(y0, y1) + pad))};
  };
  switch (c.kind) {
    case Cmd::Fill:
      break;
    case Cmd::Rect:
      return box(c.a, c.b, c.a + c.c, c.b + c.d, 1);
    case Cmd::Circle:
      return box(c.a - c.c, c.b - c.c, c.a + c.c, c.b + c.c, 1);
    case Cmd::Line:
      return box(c.a, c.b, c.c, c.d, c.e / 2 + 1);
    case Cmd::Text: {
      Face::Ink i = c.face->ink(c.s);
      return box(c.a + i.x0, c.b + i.y0, c.a + i.x1, c.b + i.y1, 3);
    }
    case Cmd::Clip:
      return Box{0, 0, 0, 0};  // touches nothing itself
  }
  return Box{0, 0, w_, h_};
}

namespace {

// Cells of the damage grid, in device pixels.
constexpr int cellSize = 32;

// The result depends on the order, so two overlapping commands that swap places change the hash of
// the cells they share.
uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0x100000001b3ull;
}

// Compares the exact bit pattern: any difference in a coordinate, however small, counts as a
// change.
uint64_t bits(double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  return v;
}

}  // namespace

namespace {

// Rounds down for negative a too, where plain division rounds towards zero: -1 by 32 gives -1, and
// -33 gives -2. Needs b above 0.
int floorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The runs of marked cells along each row, merged into rectangles: a run that
// continues the one above it (same columns) grows that rectangle down. None
// overlap; the last column and row are cut by the image's edge.
std::vector<Canvas::Rect> rectsOf(const std::vector<char>& marked, int cols, int rows, int w,
                                  int h) {
  std::vector<Canvas::Rect> out;
  std::vector<size_t> open;  // rectangles that end at the row above
  for (int y = 0; y < rows; y++) {
    std::vector<size_t> now;
    for (int x = 0; x < cols;) {
      if (!marked[size_t(y) * size_t(cols) + size_t(x)]) {
        x++;
        continue;
      }
      int x0 = x;
      while (x < cols && marked[size_t(y) * size_t(cols) + size_t(x)]) x++;
      // At first full cells; the loop at the end cuts them. An image 900 wide has 29 columns, the
      // last starting at 896 and cut to 4.
      Canvas::Rect r{x0 * cellSize, y * cellSize, x * cellSize - x0 * cellSize, cellSize};
      bool grown = false;
      for (size_t k : open) {
        if (out[k].x == r.x && out[k].w == r.w) {
          out[k].h += cellSize;
          now.push_back(k);
          grown = true;
          break;
        }
      }
      if (!grown) {
        now.push_back(out.size());
        out.push_back(r);
      }
    }
    open = std::move(now);
  }
  for (Canvas::Rect& r : out) {
    r.w = std::min(r.w, w - r.x);
    r.h = std::min(r.h, h - r.y);
  }
  return out;
}

}  // namespace

// Marks the cells that the box reaches.
void Canvas::mark(std::vector<char>& marked, Box b) const {
  const int cols = (w_ + cellSize - 1) / cellSize, rows = (h_ + cellSize - 1) / cellSize;
  b = Box{std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, w_), std::min(b.y1, h_)};
  if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
  // The far edges are exclusive, hence the minus 1: a box from 0 to 32 marks the first column
  // alone.
  for (int y = b.y0 / cellSize; y <= std::min(rows - 1, (b.y1 - 1) / cellSize); y++)
    for (int x = b.x0 / cellSize; x <= std::min(cols - 1, (b.x1 - 1) / cellSize); x++)
      marked[size_t(y) * size_t(cols) + size_t(x)] = 1;
}

// Gives each cell a hash of the commands that reach it, in order, and compares it with the last
// flush's. A command that is added, removed, changed or reordered thus shows in the cells it
// touches. Leaves painted_ for what to draw, found_ for what changed on screen, and boxes_ with
// one entry per command.
void Canvas::findDamage(bool all) {
  const int cols = (w_ + cellSize - 1) / cellSize, rows = (h_ + cellSize - 1) / cellSize;
  std::vector<uint64_t> cells(size_t(cols) * size_t(rows), 0);
  const uint64_t generation = fallback::generation();
  boxes_.clear();
  // The clip in force: what a command paints inside a cell depends on it too.
  std::optional<Box> clipBox;
  uint64_t clipHash = 0;
  // The frame's scrolled view (its first): the commands inside it are hashed
  // where they lie in its content, into cells of the content.
  View now;
  bool inView = false;
  std::vector<Box> outside;  // what the frame draws outside the view, but the fill
  for (const Cmd& c : frame_) {
    if (c.kind == Cmd::Clip) {
      clipBox.reset();
      inView = false;
      if (c.c >= c.a) clipBox = Box{int(c.a), int(c.b), int(c.c), int(c.d)};
      clipHash = mix(mix(mix(bits(c.a), bits(c.b)), bits(c.c)), bits(c.d));
      if (clipBox && c.col.a == 1 && now.on && now.at == *clipBox && now.offset == c.e)
        inView = true;  // the view again, after something drawn over it
      // Just the first view of a frame is treated as scrolling; a different one later is hashed on
      // screen like a plain clip.
      if (clipBox && c.col.a == 1 && !now.on) {
        now.on = inView = true;
        now.at = *clipBox;
        now.offset = c.e;
        now.cols = cols;
        // Rows are counted in the content, not on the screen: a view from 100 to 300 scrolled by
        // 50 shows content 150 to 349, which is rows 4 to 10. Rounding the offset down here and up
        // below takes in rows partly shown.
        now.row0 = floorDiv(now.at.y0 + int(std::floor(c.e)), cellSize);
        now.rows = floorDiv(now.at.y1 - 1 + int(std::ceil(c.e)), cellSize) - now.row0 + 1;
        now.cells.assign(size_t(std::max(now.rows, 0)) * size_t(cols), 0);
      }
      // Clips get an entry too, because flush looks boxes up by the command's index.
      boxes_.push_back(bounds(c));
      continue;
    }
    const double dy = inView ? now.offset : 0;  // content lies this far below the screen
    // Adding dy gives a command the same hash after scrolling: drawn at 100 with 50 scrolled, or
    // at 80 with 70, it lies at 150 in the content. The fourth value is a y just for a line;
    // elsewhere it is no position.
    uint64_t h = mix(mix(mix(mix(c.kind, bits(c.a)), bits(c.b + dy)), bits(c.c)),
                     bits(c.kind == Cmd::Line ? c.d + dy : c.d));
    h = mix(mix(h, bits(c.e)), uint64_t(c.col.r) << 24 | c.col.g << 16 | c.col.b << 8 | c.col.a);
    if (c.kind == Cmd::Text)  // a system face that arrived changes how a text is drawn
      h = mix(mix(mix(h, reinterpret_cast<uintptr_t>(c.face.get())), std::hash<std::string>{}(c.s)),
              generation);
    Box b = bounds(c);
    if (clipBox) {
      // Inside the view the clip is left out, as viewDamage compares the two views' rectangles
      // itself.
      if (!inView) h = mix(h, clipHash);
      b = Box{std::max(b.x0, clipBox->x0), std::max(b.y0, clipBox->y0), std::min(b.x1, clipBox->x1),
              std::min(b.y1, clipBox->y1)};
      if (b.x1 <= b.x0 || b.y1 <= b.y0) b = Box{0, 0, 0, 0};
    }
    boxes_.push_back(b);
    if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;  // paints nothing
    if (b.x1 <= 0 || b.y1 <= 0) continue;        // wholly off the image
    if (inView) {
      int off = int(std::floor(now.offset));
      int r0 = std::max(floorDiv(b.y0 + off, cellSize), now.row0);
      int r1 = std::min(floorDiv(b.y1 - 1 + int(std::ceil(now.offset)), cellSize),
                        now.row0 + now.rows - 1);
      for (int y = r0; y <= r1; y++)
        for (int x = std::max(0, b.x0 / cellSize); x <= std::min(cols - 1, (b.x1 - 1) / cellSize);
             x++) {
          uint64_t& cell = now.cells[size_t(y - now.row0) * size_t(cols) + size_t(x)];
          cell = mix(cell, h);
        }
      continue;
    }
    if (c.kind != Cmd::Fill) outside.push_back(b);
    int cx0 = std::max(0, b.x0 / cellSize), cy0 = std::max(0, b.y0 / cellSize);
    int cx1 = std::min(cols - 1, (b.x1 - 1) / cellSize),
        cy1 = std::min(rows - 1, (b.y1 - 1) / cellSize);
    for (int y = cy0; y <= cy1; y++)
      for (int x = cx0; x <= cx1; x++) {
        uint64_t& cell = cells[size_t(y) * size_t(cols) + size_t(x)];
        cell = mix(cell, h);
      }
  }
  painted_.clear();
  found_.clear();
  moveBy_ = 0;
  // A different number of cells cannot be compared one to one; that also covers the first frame.
  if (all || cells.size() != cells_.size()) {
    painted_.push_back(Rect{0, 0, w_, h_});
    found_ = painted_;
  } else {
    std::vector<char> paint(cells.size(), 0);
    for (size_t i = 0; i < cells.size(); i++) paint[i] = cells[i] != cells_[i];
    // The two part when a view scrolls: moved pixels change on screen without being painted.
    std::vector<char> shown = paint;
    viewDamage(now, outside, paint, shown);
    painted_ = rectsOf(paint, cols, rows, w_, h_);
    found_ = rectsOf(shown, cols, rows, w_, h_);
  }
  cells_ = std::move(cells);
  view_ = std::move(now);
}

// What the scrolled view needs: when it is the last frame's view moved by whole
// pixels, its pixels are moved (by flush) and only the content that changed, the
// rows that came into sight and what the frame draws over it are painted; any
// other change to a view paints the views of both frames whole.
void Canvas::viewDamage(const View& now, const std::vector<Box>& outside, std::vector<char>& paint,
                        std::vector<char>& shown) {
  if (!now.on && !view_.on) return;
  const int cols = (w_ + cellSize - 1) / cellSize;
  double d = now.offset - view_.offset;
  const int height = now.at.y1 - now.at.y0;
  bool same = now.on && view_.on && now.at == view_.at && now.cols == view_.cols;
  // Pixels can move by whole steps only, and a move of the full height or more leaves nothing to
  // reuse. The offsets may be fractional if their difference is whole: 10.5 to 12.5 moves by 2.
  if (!same || d != std::floor(d) || std::abs(d) >= height) {
    if (now.on) mark(paint, now.at), mark(shown, now.at);
    if (view_.on) mark(paint, view_.at), mark(shown, view_.at);
    return;
  }
  const Box& at = now.at;
  int off = int(now.offset);
  for (int r = 0; r < now.rows; r++)
    for (int x = 0; x < cols; x++) {
      int row = now.row0 + r;
      int was = row - view_.row0;
      // A row the last frame did not have gets the complement of its new hash, which cannot equal
      // it, and so counts as changed.
      uint64_t old = was >= 0 && was < view_.rows
                         ? view_.cells[size_t(was) * size_t(cols) + size_t(x)]
                         : ~now.cells[size_t(r) * size_t(cols) + size_t(x)];
      if (old == now.cells[size_t(r) * size_t(cols) + size_t(x)]) continue;
      // From content back to the screen: row 4 with 50 scrolled starts at 78, and the part above
      // the view's top is cut off.
      int y0 = row * cellSize - off;
      mark(paint, Box{x * cellSize, std::max(y0, at.y0), (x + 1) * cellSize,
                      std::min(y0 + cellSize, at.y1)});
    }
  if (d == 0) {
    shown = paint;
    return;
  }
  moveBy_ = int(d);
  moveAt_ = at;
  // Scrolling down by 20 in a view from 100 to 300 brings 280 to 300 into sight; scrolling up by
  // 20 brings 100 to 120.
  if (d > 0) mark(paint, Box{at.x0, at.y1 - int(d), at.x1, at.y1});  // came into sight
  if (d < 0) mark(paint, Box{at.x0, at.y0, at.x1, at.y0 - int(d)});
  for (const Box& b : outside)  // drawn over the moved pixels: painted again
    if (b.x0 < at.x1 && at.x0 < b.x1 && b.y0 < at.y1 && at.y0 < b.y1)
      mark(paint, Box{std::max(b.x0, at.x0), std::max(b.y0, at.y0), std::min(b.x1, at.x1),
                      std::min(b.y1, at.y1)});
  for (size_t i = 0; i < paint.size(); i++) shown[i] = paint[i];
  // Moved pixels differ across the view, so whoever shows the image needs all of it again.
  mark(shown, at);
}

// Moves the view's pixels by the distance its content scrolled.
void Canvas::moveView() {
  if (moveBy_ == 0) return;
  // Finishes cairo's pending drawing before the memory is touched directly; the mark_dirty at the
  // end tells cairo that the pixels changed behind its back.
  cairo_surface_flush(surface_);
  uint8_t* px = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const int x0 = std::max(0, moveAt_.x0), x1 = std::min(w_, moveAt_.x1);
  const int y0 = std::max(0, moveAt_.y0), y1 = std::min(h_, moveAt_.y1);
  if (!px || x1 <= x0) return;
  const size_t n = size_t(x1 - x0) * 4;
  // Row y takes the pixels of row y + moveBy_. Moving up works from the top and moving down from
  // the bottom, so that a row is read before it is overwritten: with 20, row 100 takes row 120
  // before 120 takes 140.
  auto row = [&](int y) { return px + size_t(y) * size_t(stride) + size_t(x0) * 4; };
  if (moveBy_ > 0)
    for (int y = y0; y + moveBy_ < y1; y++) std::memmove(row(y), row(y + moveBy_), n);
  else
    for (int y = y1 - 1; y + moveBy_ >= y0; y--) std::memmove(row(y), row(y + moveBy_), n);
  cairo_surface_mark_dirty(surface_);
}

// Paints the recorded frame and returns whether anything was painted; force paints all of it.
bool Canvas::flush(bool force) {
  findDamage(force || stale_);
  stale_ = false;
  // Nothing to paint: damage() still names what the last painting flush changed,
  // for a window that has yet to show it.
  if (found_.empty()) return false;
  // The former list goes back into found_, which the next findDamage clears.
  damage_.swap(found_);
  const bool whole = painted_.size() == 1 && painted_[0] == Rect{0, 0, w_, h_};
  // Before any painting, since it moves the last frame's pixels; pointless when everything is
  // painted anew.
  if (!whole) moveView();
  for (const Rect& r : painted_) {
    cairo_save(cr_);
    if (!whole) {
      cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
      cairo_clip(cr_);
    }
    // Without a fill at the start the old pixels would show through, so the area is made
    // transparent first.
    if (frame_.empty() || frame_.front().kind != Cmd::Fill) {
      cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr_);
      cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
    bool clipped = false;
    for (size_t i = 0; i < frame_.size(); i++) {
      const Box& b = boxes_[i];
      if (frame_[i].kind == Cmd::Clip) {
        clipped = clipTo(frame_[i], clipped);
        continue;
      }
      if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
      // A command that touches the rectangle is drawn in full and cut by the clip. Boxes that
      // merely share an edge do not overlap.
      if (whole || (b.x0 < r.x + r.w && r.x < b.x1 && b.y0 < r.y + r.h && r.y < b.y1))
        paint(frame_[i]);
    }
    // The last recorded clip left a save open; it must be undone before the rectangle's own.
    if (clipped) cairo_restore(cr_);
    cairo_restore(cr_);
  }
  cairo_surface_flush(surface_);
  paints_++;
  return true;
}

// Puts this clip in place of the one before and returns whether a save is now open. Restoring
// first matters: cairo clips can only narrow, and the restore goes back to the damage rectangle's
// clip, which must stay in force.
bool Canvas::clipTo(const Cmd& c, bool clipped) {
  if (clipped) cairo_restore(cr_);
  if (c.c < c.a) return false;
  cairo_save(cr_);
  cairo_rectangle(cr_, c.a, c.b, c.c - c.a, c.d - c.b);
  cairo_clip(cr_);
  return true;
}

void Canvas::paint(const Cmd& c) {
  cairo_new_path(cr_);
  source(cr_, c.col);
  switch (c.kind) {
    case Cmd::Fill:
      cairo_paint(cr_);
      break;
    case Cmd::Rect:
      cairo_rectangle(cr_, c.a, c.b, c.c, c.d);
      cairo_fill(cr_);
      break;
    case Cmd::Circle:
      cairo_arc(cr_, c.a, c.b, c.c, 0, 2 * std::numbers::pi);
      cairo_fill(cr_);
      break;
    case Cmd::Line:
      cairo_move_to(cr_, c.a, c.b);
      cairo_line_to(cr_, c.c, c.d);
      cairo_set_line_width(cr_, c.e);
      cairo_stroke(cr_);
      break;
    case Cmd::Text:
      paintText(c);
      break;
    case Cmd::Clip:
      break;
  }
}

void Canvas::paintText(const Cmd& c) {
  const std::vector<Face::Run>& runs = c.face->runs(c.s);
  if (runs.empty()) {  // one face, one shaping
    c.face->glyphs(c.s, c.a, c.b, glyphs_);
    cairo_set_scaled_font(cr_, c.face->scaled_);
    cairo_show_glyphs(cr_, glyphs_.data(), int(glyphs_.size()));
    return;
  }
  for (const Face::Run& r : runs) {
    // A copy, because the runs belong to the face's cache and are placed from 0, 0; the position
    // is added to the copy.
    glyphs_ = r.glyphs;
    for (cairo_glyph_t& g : glyphs_) {
      g.x += c.a;
      g.y += c.b;
    }
    cairo_set_scaled_font(cr_, r.face->scaled_);
    cairo_show_glyphs(cr_, glyphs_.data(), int(glyphs_.size()));
  }
}

// Called for its effect on the caches: each text is measured, with other faces looked up where
// needed, and the surface is not touched.
void Canvas::layOut() const {
  for (const Cmd& c : frame_)
    if (c.kind == Cmd::Text) c.face->ink(c.s);
}

// Counts glyphs with index 0, the missing-glyph box, over all texts recorded. Simple texts are
// shaped here, the others taken from their layouts.
size_t Canvas::missingGlyphs() const {
  size_t n = 0;
  std::vector<cairo_glyph_t> g;
  for (const Cmd& c : frame_) {
    if (c.kind != Cmd::Text) continue;
    const std::vector<Face::Run>& runs = c.face->runs(c.s);
    if (runs.empty()) c.face->glyphs(c.s, 0, 0, g);
    for (const Face::Run& r : runs) g.insert(g.end(), r.glyphs.begin(), r.glyphs.end());
    for (const cairo_glyph_t& x : g) n += x.index == 0;
    g.clear();
  }
  return n;
}

// Reads the surface, so commands not flushed yet do not show. Outside the image the answer is
// fully transparent.
Colour Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Colour{0, 0, 0, 0};
  uint32_t v;
  std::memcpy(&v, data() + size_t(y) * stride() + size_t(x) * 4, 4);
  auto ch = [&](int shift) {
    unsigned a = v >> 24, c = (v >> shift) & 0xff;
    // cairo stores colours multiplied by alpha; this undoes it with rounding: 64 at alpha 128
    // gives (64 * 255 + 64) / 128 = 128. Alpha 0 holds no colour to recover and would divide by
    // zero.
    return uint8_t(a == 0 ? 0 : a == 255 ? c : (c * 255 + a / 2) / a);
  };
  return Colour{ch(16), ch(8), ch(0), uint8_t(v >> 24)};
}

const uint8_t* Canvas::data() const {
  return cairo_image_surface_get_data(surface_);
}

int Canvas::stride() const {
  return cairo_image_surface_get_stride(surface_);
}

Error Canvas::writePNG(OutFile& f) const {
  auto write = [](void* closure, const unsigned char* d, unsigned n) {
    std::string_view part(reinterpret_cast<const char*>(d), n);
    // A write that returns an error stops cairo's encoder; the caller then gets cairo's text for
    // the status, not the file's own error.
    return static_cast<OutFile*>(closure)->write(part) ? CAIRO_STATUS_WRITE_ERROR
                                                       : CAIRO_STATUS_SUCCESS;
  };
  cairo_status_t st = cairo_surface_write_to_png_stream(surface_, write, &f);
  if (st != CAIRO_STATUS_SUCCESS) return Error::make(cairo_status_to_string(st));
  return Error();
}

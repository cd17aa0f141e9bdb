#include "ui/canvas.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numbers>

#include "ui/cairo_locks.h"

namespace {

// One FreeType library for the process; faces are made under its lock.
std::mutex ftMu;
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
using Bytes = std::shared_ptr<const std::string>;

struct FtOwner {
  Bytes bytes;
  FT_Face face;
};

const cairo_user_data_key_t ftOwnerKey{};

void dropFtOwner(void* p) {
  auto* o = static_cast<FtOwner*>(p);
  {
    std::lock_guard<std::mutex> l(ftMu);
    FT_Done_Face(o->face);
  }
  delete o;
}

void dropBytes(void* p) {
  delete static_cast<Bytes*>(p);
}

Result<cairo_font_face_t*> cairoFace(const Bytes& bytes) {
  FT_Face ft = nullptr;
  {
    std::lock_guard<std::mutex> l(ftMu);
    FT_Library lib = ftLibrary();
    if (!lib) return {nullptr, Error::make("font: FreeType did not start")};
    FT_Error e = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                    FT_Long(bytes->size()), 0, &ft);
    if (e != 0)
      return {nullptr,
              Error::make("font: not a TrueType face (FreeType error " + std::to_string(e) + ")")};
  }
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
  auto* owner = new FtOwner{bytes, ft};
  if (cairo_font_face_set_user_data(cf, &ftOwnerKey, owner, dropFtOwner) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cf);
    dropFtOwner(owner);
    return {nullptr, Error::make("font: cairo could not take the face")};
  }
  return {cf, Error()};
}

hb_face_t* harfbuzzFace(const Bytes& bytes) {
  hb_blob_t* blob = hb_blob_create(bytes->data(), unsigned(bytes->size()), HB_MEMORY_MODE_READONLY,
                                   new Bytes(bytes), dropBytes);
  hb_face_t* f = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  return f;
}

void source(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace

FaceSource::~FaceSource() {
  if (hbFace) hb_face_destroy(hbFace);
  if (cairoFace) cairo_font_face_destroy(cairoFace);
}

Result<std::shared_ptr<FaceSource>> makeFaceSource(std::string_view ttf) {
  readyCairoLocks();
  auto bytes = std::make_shared<const std::string>(ttf);
  auto [cf, err] = cairoFace(bytes);
  if (err) return {nullptr, err};
  auto src = std::make_shared<FaceSource>();
  src->cairoFace = cf;
  src->hbFace = harfbuzzFace(bytes);
  if (hb_face_get_glyph_count(src->hbFace) == 0)
    return {nullptr, Error::make("font: the face has no glyphs")};
  return {src, Error()};
}

Face::Face(std::shared_ptr<FaceSource> src, double px) : src_(std::move(src)), px_(px) {
  hb_ = hb_font_create(src_->hbFace);
  int scale = int(std::lround(px * 64));
  hb_font_set_scale(hb_, scale, scale);
  hb_font_extents_t ext{};
  hb_font_get_h_extents(hb_, &ext);
  ascent_ = ext.ascender / 64.0;

  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, px, px);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  scaled_ = cairo_scaled_font_create(src_->cairoFace, &fm, &ctm, opt);
  cairo_font_options_destroy(opt);
}

Face::~Face() {
  cairo_scaled_font_destroy(scaled_);
  hb_font_destroy(hb_);
}

void Face::shape(std::string_view s, hb_buffer_t* buf) const {
  hb_buffer_clear_contents(buf);
  hb_buffer_add_utf8(buf, s.data(), int(s.size()), 0, int(s.size()));
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(hb_, buf, nullptr, 0);
}

double Face::advance(std::string_view s) const {
  if (auto it = widths_.find(s); it != widths_.end()) return it->second;
  double w = measure(s);
  // A running build shows new output lines all the time: start afresh now and then
  // rather than keep every text ever measured.
  if (widths_.size() >= 4096) widths_.clear();
  return widths_.emplace(std::string(s), w).first->second;
}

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

double Face::measure(std::string_view s) const {
  // One buffer per thread, kept: allocating one per call would cost more than shaping.
  thread_local struct Buf {
    hb_buffer_t* b = hb_buffer_create();
    ~Buf() { hb_buffer_destroy(b); }
  } buf;
  shape(s, buf.b);
  unsigned n = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf.b, &n);
  int64_t sum = 0;
  for (unsigned i = 0; i < n; i++) sum += pos[i].x_advance;
  return sum / 64.0;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
  readyCairoLocks();
  buf_ = hb_buffer_create();
  resize(w, h);
}

Canvas::~Canvas() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  hb_buffer_destroy(buf_);
}

void Canvas::resize(int w, int h) {
  if (surface_ && w == w_ && h == h_) return;
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  w_ = w < 1 ? 1 : w;
  h_ = h < 1 ? 1 : h;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
  cr_ = cairo_create(surface_);
  stale_ = true;
}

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
  if (s.empty() || !f) return;
  frame_.push_back(Cmd{Cmd::Text, x, y, 0, 0, 0, c, f, std::string(s)});
}

bool Canvas::flush(bool force) {
  if (!force && !stale_ && frame_ == painted_) return false;
  if (frame_.empty() || frame_.front().kind != Cmd::Fill) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }
  for (const Cmd& c : frame_) paint(c);
  cairo_surface_flush(surface_);
  painted_ = frame_;
  stale_ = false;
  paints_++;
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
  }
}

void Canvas::paintText(const Cmd& c) {
  c.face->shape(c.s, buf_);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf_, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf_, &n);
  std::vector<cairo_glyph_t> glyphs(n);
  double x = c.a, baseline = c.b + c.face->ascent();
  for (unsigned i = 0; i < n; i++) {
    glyphs[i].index = info[i].codepoint;
    glyphs[i].x = x + pos[i].x_offset / 64.0;
    glyphs[i].y = baseline - pos[i].y_offset / 64.0;
    x += pos[i].x_advance / 64.0;
  }
  cairo_set_scaled_font(cr_, c.face->scaled_);
  cairo_show_glyphs(cr_, glyphs.data(), int(n));
}

Colour Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Colour{0, 0, 0, 0};
  uint32_t v;
  std::memcpy(&v, data() + size_t(y) * stride() + size_t(x) * 4, 4);
  auto ch = [&](int shift) {
    unsigned a = v >> 24, c = (v >> shift) & 0xff;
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
    return static_cast<OutFile*>(closure)->write(part) ? CAIRO_STATUS_WRITE_ERROR
                                                       : CAIRO_STATUS_SUCCESS;
  };
  cairo_status_t st = cairo_surface_write_to_png_stream(surface_, write, &f);
  if (st != CAIRO_STATUS_SUCCESS) return Error::make(cairo_status_to_string(st));
  return Error();
}

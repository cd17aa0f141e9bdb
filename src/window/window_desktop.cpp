/*
 * Turns the embedded PNG icons into one flat array of numbers. Each PNG is decoded by cairo, which
 * pulls its bytes from memory through a read callback, and its pixels are then converted from
 * premultiplied to straight alpha. Every decoded icon adds its width, its height and then its
 * pixels row by row, so a reader finds the next icon by the size.
 */
#include "window/window_desktop.h"

#include <cairo.h>

#include <cstring>

#include "core/embedded.h"

namespace {

struct PngReader {
  std::string_view data;
  static cairo_status_t read(void* self, unsigned char* out, unsigned int n) {
    auto* r = static_cast<PngReader*>(self);
    if (n > r->data.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data.data(), n);
    // The view is the read position: cairo's next call continues where this one ended.
    r->data.remove_prefix(n);
    return CAIRO_STATUS_SUCCESS;
  }
};

// One pixel of cairo's premultiplied ARGB32 as straight ARGB.
unsigned long straight(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return 0;
  // Adding a / 2 rounds to nearest: at alpha 128 a stored 64 gives (16320 + 64) / 128 = 128.
  auto un = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
  return (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
}

}  // namespace

std::vector<unsigned long> netWmIcon() {
  std::vector<unsigned long> v;
  for (int i = 0;; i++) {
    PngReader r{embedded::icon(i)};
    // The first empty icon ends the list, so indices must run without a gap.
    if (r.data.empty()) break;
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngReader::read, &r);
    // An icon that fails to decode, or a PNG without alpha (cairo gives RGB24), is skipped and the
    // next one is tried.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
      int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
      int stride = cairo_image_surface_get_stride(s);
      const unsigned char* d = cairo_image_surface_get_data(s);
      v.push_back(w);
      v.push_back(h);
      for (int y = 0; y < h; y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(d + size_t(y) * stride);
        for (int x = 0; x < w; x++) v.push_back(straight(row[x]));
      }
    }
    cairo_surface_destroy(s);
  }
  return v;
}

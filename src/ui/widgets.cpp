// The drawing vocabulary of the screens. Positions and sizes arrive in logical
// units and are multiplied by the device scale k here, and only here.
#include <algorithm>

#include "app.h"
#include "text.h"
#include "ui/canvas.h"

namespace {

// s split at every "\n": n line breaks give n + 1 lines, empty ones included.
std::vector<std::string> paragraphs(std::string_view s) {
  std::vector<std::string> out;
  for (;;) {
    size_t nl = s.find('\n');
    out.emplace_back(s.substr(0, nl));
    if (nl == std::string_view::npos) return out;
    s.remove_prefix(nl + 1);
  }
}

// The byte offsets where the characters of s start, followed by s's length. A
// byte that starts no valid UTF-8 sequence is a character of its own.
std::vector<size_t> charStarts(std::string_view s) {
  std::vector<size_t> at;
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    text::decode(s, i, n);
    at.push_back(i);
  }
  at.push_back(s.size());
  return at;
}

}  // namespace

std::shared_ptr<Face> App::face(double size, int kind) {
  std::pair<int, int> key{int(k * size * 4), kind};
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  if (!srcs[kind]) return nullptr;  // no faces made yet: nothing is drawn or measured
  auto f = std::make_shared<Face>(srcs[kind], k * size);
  faces.emplace(key, f);
  return f;
}

void App::text(Canvas& dst, const std::string& s, double x, double y, double size, int kind,
               Colour c) {
  dst.text(face(size, kind), s, x * k, y * k, c);
}

double App::width(const std::string& s, double size, int kind) {
  auto f = face(size, kind);
  return f ? f->advance(s) / k : 0;
}

std::vector<std::string> App::wrap(const std::string& s, double size, int kind, double w) {
  std::vector<std::string> out;
  for (const std::string& para : paragraphs(s)) {
    std::string cur;
    for (const std::string& word : text::fields(para)) {
      if (!cur.empty() && width(cur + " " + word, size, kind) > w) {
        out.push_back(std::move(cur));
        cur = word;
      } else {
        cur = cur.empty() ? word : cur + " " + word;
      }
    }
    out.push_back(std::move(cur));
  }
  return out;
}

std::string App::fit(const std::string& s, double size, int kind, double w) {
  if (width(s, size, kind) <= w) return s;  // most texts fit: no need to look at characters
  std::vector<size_t> at = charStarts(s);  // byte offset of each character, then the end
  long count = long(at.size()) - 1;
  if (count / 2 <= 4) return s;
  // Keeps h characters at each end, one fewer each time, down to two.
  for (long h = count / 4;; h--) {
    std::string cand = s.substr(0, at[h]) + " \u2026 " + s.substr(at[count - h]);
    if (h <= 2 || width(cand, size, kind) <= w) return cand;
  }
}

void App::rect(Canvas& dst, double x, double y, double w, double h, Colour c) {
  dst.rect(x * k, y * k, w * k, h * k, c);
}

void App::round(Canvas& dst, double x, double y, double w, double h, double r, Colour c) {
  if (w <= 0 || h <= 0) return;
  r = std::min({r, h / 2, w / 2});
  if (r < 0) r = 0;
  rect(dst, x + r, y, w - 2 * r, h, c);
  rect(dst, x, y + r, w, h - 2 * r, c);
  if (r == 0) return;
  dst.circle((x + r) * k, (y + r) * k, r * k, c);
  dst.circle((x + w - r) * k, (y + r) * k, r * k, c);
  dst.circle((x + r) * k, (y + h - r) * k, r * k, c);
  dst.circle((x + w - r) * k, (y + h - r) * k, r * k, c);
}

void App::dot(Canvas& dst, double x, double y, Colour c) {
  dst.circle(x * k, y * k, 5 * k, c);
}

hit* App::button(Canvas& dst, double x, double y, double w, double h, const std::string& label,
                 bool primary, bool on, std::function<void()> fn) {
  Colour faceC = primary ? accent : edge;
  Colour labelC = primary ? white : ink;
  hit hb{{int(x), int(y), int(x + w), int(y + h)}, std::move(fn)};
  if (hb.r.x0 > hb.r.x1) std::swap(hb.r.x0, hb.r.x1);
  if (hb.r.y0 > hb.r.y1) std::swap(hb.r.y0, hb.r.y1);
  if (!on) {
    faceC = panel;
    labelC = dim;
  } else {
    auto [cx, cy] = cursorLogical();
    bool over = hb.holds(cx, cy);
    if (over) hover = true;
    if (focusRing(dst, hb.r, x, y, w, h, 8) || over) faceC = lighten(faceC, 24);
  }
  round(dst, x, y, w, h, 8, faceC);
  double size = h >= 50 ? 18 : 15;
  int kind = primary ? bold : regular;
  double tw = width(label, size, kind);
  text(dst, label, x + (w - tw) / 2, y + (h - 1.25 * size) / 2, size, kind, labelC);
  if (!on) return nullptr;
  nextHits.push_back(std::move(hb));
  return &nextHits.back();
}

bool App::focusRing(Canvas& dst, const box& b, double x, double y, double w, double h, double r) {
  if (!keyed || focusScr != scr || !(b == focusAt)) return false;
  round(dst, x - 2, y - 2, w + 4, h + 4, r + 2, lighten(accent, 50));
  return true;
}

void App::card(Canvas& dst, double y, double h, const std::string& label) {
  round(dst, 36, y, 828, h, 10, panel);
  text(dst, label, 56, y + 16, 12, bold, dim);
}

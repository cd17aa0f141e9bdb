// The drawing vocabulary of the screens. Positions and sizes arrive in logical
// units and are multiplied by the device scale k here, and only here.
#include <algorithm>

#include "app/app.h"
#include "core/text.h"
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

// The number of characters of s, or `most` when it has more. A byte that
// starts no valid UTF-8 sequence is a character of its own.
size_t countChars(std::string_view s, size_t most) {
  size_t count = 0;
  for (size_t i = 0, n = 0; i < s.size() && count < most; i += n, count++) {
    if (static_cast<unsigned char>(s[i]) < 0x80)
      n = 1;
    else
      text::decode(s, i, n);
  }
  return count;
}

// Where the characters at both ends of a text begin, found only as far in as
// asked: a shortened text needs its two ends, never the middle.
class Ends {
 public:
  explicit Ends(std::string_view s) : s_(s), tail_{s.size()} {}
  // The byte offset where character h begins (the length of s for h = count).
  size_t fromStart(size_t h) {
    while (head_.size() <= h) {
      size_t n = 0;
      text::decode(s_, head_.back(), n);
      head_.push_back(head_.back() + n);
    }
    return head_[h];
  }
  // The byte offset where the last h characters begin (h ≤ count).
  size_t fromEnd(size_t h) {
    while (tail_.size() <= h && tail_.back() > 0) more();
    return tail_[std::min(h, tail_.size() - 1)];
  }
  // The character that begins at byte i.
  char32_t at(size_t i) const {
    size_t n = 0;
    return text::decode(s_, i, n);
  }

 private:
  // The starts of a few more characters before the earliest one known, found by
  // decoding forward, as the whole text is decoded, from a byte that starts a
  // character whatever comes before it: any byte but a continuation byte.
  void more() {
    size_t end = tail_.back();
    size_t from = end > 16 ? end - 16 : 0;
    while (from > 0 && (static_cast<unsigned char>(s_[from]) & 0xC0) == 0x80) from--;
    std::vector<size_t> starts;
    for (size_t i = from, n = 0; i < end; i += n) {
      text::decode(s_, i, n);
      starts.push_back(i);
    }
    tail_.insert(tail_.end(), starts.rbegin(), starts.rend());
  }

  std::string_view s_;
  std::vector<size_t> head_{0};
  std::vector<size_t> tail_;
};

// The least width a character can take: none for one that may take no room,
// else `least` (less than any glyph's advance, so that shaping pulling a glyph
// in a little stays above it).
double roomOf(char32_t c, double least) {
  return text::mayTakeNoRoom(c) ? 0 : least;
}

// Whether s is wider than w even if each character took only its least room;
// looks only as far as it takes to tell.
bool surelyWider(std::string_view s, double least, double w) {
  double room = 0;
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    room += roomOf(text::decode(s, i, n), least);
    if (room > w) return true;
  }
  return false;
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
  if (drawnLog && !s.empty()) noteDrawn(drawn::text, x, y, width(s, size, kind), 1.25 * size, s);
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

// A middle ellipsis: the candidates keep h characters at each end, h going from
// a quarter of the text down to 2, and the first candidate that fits is the
// answer (2 at each end when none does; 9 characters or fewer stay as they are).
// A candidate only grows with h, so that first fit is found by a binary search
// in about log(n) measurements, after skipping at once the candidates that are
// too wide even at the least room per character. Candidates are measured once
// each and not remembered.
std::string App::fit(const std::string& s, double size, int kind, double w) {
  std::shared_ptr<Face> f = face(size, kind);
  if (!f) return s;
  const double least = f->narrowest() / 2 / k;  // logical units
  if (!surelyWider(s, least, w) && f->advance(s) / k <= w) return s;
  Ends ends(s);
  // reach: the most characters at each end that a candidate may keep and fit.
  size_t reach = 0;
  for (double room = 3 * least; ends.fromStart(reach) < ends.fromEnd(reach + 1); reach++) {
    room += roomOf(ends.at(ends.fromStart(reach)), least);  // 3 above: " … "
    room += roomOf(ends.at(ends.fromEnd(reach + 1)), least);
    if (room > w) break;
  }
  // The count matters only while it is small: below 10, or a quarter of it below reach.
  const size_t count = countChars(s, std::max<size_t>(10, 4 * reach + 4));
  if (count / 2 <= 4) return s;
  size_t top = std::min(count / 4, reach);
  auto candidate = [&](size_t h) {
    return s.substr(0, ends.fromStart(h)) + " \u2026 " + s.substr(ends.fromEnd(h));
  };
  size_t lo = 2;  // taken without measuring when nothing longer fits
  while (lo < top) {
    size_t mid = lo + (top - lo + 1) / 2;
    if (f->measure(candidate(mid)) / k <= w)
      lo = mid;
    else
      top = mid - 1;
  }
  return candidate(lo);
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
  noteDrawn(drawn::dot, x - 5, y - 5, 10, 10);
}

hit* App::button(Canvas& dst, double x, double y, double w, double h, const std::string& label,
                 bool primary, bool on, std::function<void()> fn) {
  Colour faceC = primary ? accent : edge;
  Colour labelC = primary ? white : ink;
  box full{int(x), int(y), int(x + w), int(y + h)};
  if (full.x0 > full.x1) std::swap(full.x0, full.x1);
  if (full.y0 > full.y1) std::swap(full.y0, full.y1);
  if (inView && hidden(y, h))  // scrolled out of sight: not drawn, but the keys reach it
    return on ? &addHit(full, std::move(fn)) : nullptr;
  if (!on) {
    faceC = panel;
    labelC = dim;
  } else {
    auto [cx, cy] = cursorLogical();
    bool over = inside(cut(full, visible), cx, cy);
    if (over) hover = true;
    if (focusRing(dst, x, y, w, h, 8) || over) faceC = lighten(faceC, 24);
  }
  round(dst, x, y, w, h, 8, faceC);
  noteDrawn(drawn::button, x, y, w, h, label);
  double size = h >= 50 ? 18 : 15;
  int kind = primary ? bold : regular;
  double tw = width(label, size, kind);
  text(dst, label, x + (w - tw) / 2, y + (h - 1.25 * size) / 2, size, kind, labelC);
  if (!on) return nullptr;
  return &addHit(full, std::move(fn));
}

hit& App::addHit(box full, std::function<void()> fn) {
  hit h;
  h.r = cut(full, visible);
  h.fn = std::move(fn);
  h.full = full;
  h.inView = inView;
  h.item = nextItem();
  nextHits.push_back(std::move(h));
  return nextHits.back();
}

int App::nextItem() const {
  size_t n = nextHits.size();
  return n >= bodyFrom ? int(n - bodyFrom) : -1 - int(n);
}

bool App::focusRing(Canvas& dst, double x, double y, double w, double h, double r) {
  if (!keyed || focusScr != scr || focusItem != nextItem()) return false;
  drawRing(dst, x, y, w, h, r);
  return true;
}

void App::card(Canvas& dst, double y, double h, const std::string& label) {
  round(dst, 36, y, 828, h, 10, panel);
  noteDrawn(drawn::card, 36, y, 828, h, label);
  text(dst, label, 56, y + 16, 12, bold, dim);
}

void App::noteDrawn(drawn::kind is, double x, double y, double w, double h,
                    const std::string& what) {
  if (!drawnLog) return;
  double x0 = std::max(x, double(visible.x0)), y0 = std::max(y, double(visible.y0));
  double x1 = std::min(x + w, double(visible.x1)), y1 = std::min(y + h, double(visible.y1));
  if (x1 > x0 && y1 > y0) drawnLog->push_back({is, x0, y0, x1, y1, what});
}

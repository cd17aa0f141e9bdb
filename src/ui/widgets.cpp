// The drawing vocabulary of the screens. Positions and sizes arrive in logical
// units and are multiplied by the device scale k here, and only here; in a
// mirrored layout (a language read right to left) their x is placed here too,
// so the screens are drawn by one code for both directions.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "app/app.h"
#include "core/embedded.h"
#include "core/graphemes.h"
#include "core/languages.h"
#include "core/line_breaks.h"
#include "core/text.h"
#include "core/translate.h"
#include "ui/access_tree.h"
#include "ui/canvas.h"
#include "ui/language_faces.h"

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

// Where the grapheme clusters at both ends of a text begin, found only as far
// in as asked: a shortened text needs its two ends, never the middle.
class Ends {
 public:
  explicit Ends(std::string_view s) : s_(s), tail_{s.size()} {}
  // The byte offset where cluster h begins (the length of s for h = count).
  size_t fromStart(size_t h) {
    while (head_.size() <= h)
      head_.push_back(head_.back() < s_.size() ? text::nextGrapheme(s_, head_.back()) : s_.size());
    return head_[h];
  }
  // The byte offset where the last h clusters begin (h ≤ count).
  size_t fromEnd(size_t h) {
    while (tail_.size() <= h && tail_.back() > 0) more();
    return tail_[std::min(h, tail_.size() - 1)];
  }
  // The cluster that begins at byte i.
  std::string_view at(size_t i) const { return s_.substr(i, text::nextGrapheme(s_, i) - i); }

 private:
  // The starts of a few more clusters before the earliest one known, found by
  // reading forward, as the whole text is read, from a character a short way
  // back that surely begins a cluster.
  void more() {
    size_t end = tail_.back();
    size_t from = text::graphemeStartBefore(s_, end > 16 ? end - 16 : end);
    std::vector<size_t> starts;
    for (size_t i = from; i < end; i = text::nextGrapheme(s_, i)) starts.push_back(i);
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

// The same for a cluster: `least` when any of its characters takes room.
double roomOf(std::string_view cluster, double least) {
  if (static_cast<unsigned char>(cluster[0]) >= 0x20 &&
      static_cast<unsigned char>(cluster[0]) < 0x7F)
    return least;  // a printable ASCII character
  for (size_t i = 0, n = 0; i < cluster.size(); i += n)
    if (roomOf(text::decode(cluster, i, n), least) > 0) return least;
  return 0;
}

// A paragraph's pieces for wrapping: its words (split at runs of white space),
// each cut further where a line may break inside it (Chinese and Japanese
// between characters, a path after its separators). spaced: white space stood
// before the piece, so a line that goes on after it joins it with one space.
struct Piece {
  std::string text;
  bool spaced;
};

std::vector<Piece> pieces(std::string_view para) {
  std::vector<Piece> out;
  std::vector<size_t> breaks = text::lineBreaks(para);
  size_t next = 0;  // the first break not yet passed
  size_t word = std::string_view::npos;
  auto endWord = [&](size_t end) {
    bool spaced = true;  // the first piece of a word follows white space (or nothing)
    size_t from = word;
    while (next < breaks.size() && breaks[next] <= from) next++;
    for (; next < breaks.size() && breaks[next] < end; next++) {
      out.push_back(Piece{std::string(para.substr(from, breaks[next] - from)), spaced});
      spaced = false;
      from = breaks[next];
    }
    out.push_back(Piece{std::string(para.substr(from, end - from)), spaced});
    word = std::string_view::npos;
  };
  for (size_t i = 0, n = 0; i < para.size(); i += n) {
    bool space = text::isSpace(text::decode(para, i, n));
    if (space && word != std::string_view::npos) endWord(i);
    if (!space && word == std::string_view::npos) word = i;
  }
  if (word != std::string_view::npos) endWord(para.size());
  return out;
}

// The pieces of a paragraph, remembered for the paragraphs wrapped lately: the
// screens wrap the same texts every frame.
const std::vector<Piece>& piecesOf(const std::string& para) {
  thread_local std::unordered_map<std::string, std::vector<Piece>> seen;
  if (auto it = seen.find(para); it != seen.end()) return it->second;
  if (seen.size() >= 256) seen.clear();
  return seen.emplace(para, pieces(para)).first->second;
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

// A rectangle of logical units as the whole units it touches.
box around(double x, double y, double w, double h) {
  return box{int(std::floor(x)), int(std::floor(y)), int(std::ceil(x + w)), int(std::ceil(y + h))};
}

// A button, and its node of role `is` while a tree is recorded: the hit it
// registered (null when inactive) and the node (null when none is recorded).
std::pair<hit*, accessNode*> pressable(App& a, accessRole is, Canvas& dst, double x, double y,
                                       double w, double h, const std::string& label, bool primary,
                                       bool on, std::function<void()> fn, const std::string& name) {
  Colour faceC = primary ? a.accent : edge;
  Colour labelC = primary ? white : ink;
  box full = a.placedBox(x, y, w, h);
  auto node = [&](hit* made) -> std::pair<hit*, accessNode*> {
    if (!a.access || a.access->hushed()) return {made, nullptr};
    accessNode& n = a.access->add(is, name, full);
    n.enabled = on;
    n.item = made ? made->item : noAction;
    n.showing = !(a.inView && a.hidden(y, h)) && !empty(cut(full, a.visible));
    return {made, &n};
  };
  if (a.inView && a.hidden(y, h))  // scrolled out of sight: not drawn, but the keys reach it
    return node(on ? &a.addHit(full, std::move(fn)) : nullptr);
  if (!on) {
    faceC = panel;
    labelC = dim;
  } else {
    auto [cx, cy] = a.cursorLogical();
    bool over = inside(cut(full, a.visible), cx, cy);
    if (over) a.hover = true;
    if (a.focusRing(dst, x, y, w, h, 8) || over) faceC = lighten(faceC, 24);
  }
  a.round(dst, x, y, w, h, 8, faceC);
  a.noteDrawn(drawn::button, x, y, w, h, label);
  double size = h >= 50 ? 18 : 15;
  int kind = primary ? bold : regular;
  double tw = a.width(label, size, kind);
  {
    AccessRecorder::Hush part(a.access.get());
    a.text(dst, label, x + (w - tw) / 2, y + (h - 1.25 * size) / 2, size, kind, labelC);
  }
  return node(on ? &a.addHit(full, std::move(fn)) : nullptr);
}

// A text's node for a screen reader: s whole, at the text's placed box.
void readLabel(App& a, const std::string& s, double x, double y, double w, double size) {
  box at = around(x, y, w, 1.25 * size);
  accessNode& n = a.access->add(accessRole::label, s, at);
  n.text = s;
  n.showing = !empty(cut(at, a.visible));
}

// Draws s at x, already placed, and notes it for the layout's tests and for a
// screen reader, who reads `whole` (a text shortened to fit is read whole; null:
// s); tw is s's width, measured here (only when one of them wants it) when
// negative.
void drawPlaced(App& a, Canvas& dst, const std::string& s, double x, double y, double size,
                int kind, Colour c, double tw, const std::string* whole = nullptr) {
  dst.text(a.face(size, kind), s, x * a.k, y * a.k, c);
  const std::string& name = whole ? *whole : s;
  const bool logs = a.drawnLog && !s.empty();
  const bool reads = a.access && !a.access->hushed() && !name.empty();
  if (!(logs || reads)) return;
  if (tw < 0) tw = a.width(s, size, kind);
  if (logs) a.notePlaced(drawn::text, x, y, tw, 1.25 * size, s);
  if (reads) readLabel(a, name, x, y, tw, size);
}

}  // namespace

std::shared_ptr<FaceSource> App::languageSource(bool isBold) {
  const region r = regionOf(lang);
  if (r == region::none) return nullptr;
  std::shared_ptr<FaceSource>& src = langSrcs[isBold ? 1 : 0];
  if (!src) {
    auto made = makeEmbeddedFaceSource(embedded::languageFont(int(r), isBold));
    if (!made.err) src = made.value;
  }
  return src;
}

std::shared_ptr<Face> App::face(double size, int kind) {
  std::pair<int, int> key{int(k * size * 4), kind};
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  if (!srcs[kind]) return nullptr;  // no faces made yet: nothing is drawn or measured
  std::optional<FaceFallback> fb;
  if (fallbackFaces) {
    // The language's face, then the other embedded faces in kind order, then the
    // system's: the installer's own texts never wait for the system's fonts.
    fb.emplace();
    if (auto own = languageSource(kind == bold)) fb->others.push_back(own);
    for (int other = 0; other < int(srcs.size()); other++)
      if (other != kind) fb->others.push_back(srcs[size_t(other)]);
    fb->wish = FontWish{kind == bold, kind == mono, false};
    fb->system = systemFaces;
  }
  auto f = std::make_shared<Face>(srcs[kind], k * size, std::move(fb));
  faces.emplace(key, f);
  return f;
}

void App::setLanguage(const std::string& tag) {
  lang = tag;
  mirror = languages::rightToLeft(tag);
  langSrcs = {};
  faces.clear();
}

box App::placedBox(double x, double y, double w, double h) const {
  x = placeX(x, w);
  box b{int(x), int(y), int(x + w), int(y + h)};
  if (b.x0 > b.x1) std::swap(b.x0, b.x1);
  if (b.y0 > b.y1) std::swap(b.y0, b.y1);
  return b;
}

void App::text(Canvas& dst, const std::string& s, double x, double y, double size, int kind,
               Colour c) {
  const double w = mirror ? width(s, size, kind) : -1;  // mirrored, it ends at 900 - x
  drawPlaced(*this, dst, s, placeX(x, std::max(w, 0.0)), y, size, kind, c, w);
}

void App::ltrText(Canvas& dst, const std::string& s, double x, double y, double w, double size,
                  int kind, Colour c) {
  drawPlaced(*this, dst, s, placeX(x, w), y, size, kind, c, -1);
}

void App::fitText(Canvas& dst, const std::string& s, double x, double y, double size, int kind,
                  Colour c, double w, bool leftToRight) {
  std::string shown = fit(s, size, kind, w);
  // Placed as ltrText or text places it.
  const double tw = !leftToRight && mirror ? width(shown, size, kind) : -1;
  const double at = leftToRight ? placeX(x, w) : placeX(x, std::max(tw, 0.0));
  drawPlaced(*this, dst, shown, at, y, size, kind, c, tw, &s);
}

double App::width(const std::string& s, double size, int kind) {
  auto f = face(size, kind);
  return f ? f->advance(s) / k : 0;
}

std::vector<std::string> App::wrap(const std::string& s, double size, int kind, double w) {
  std::vector<std::string> out;
  for (const std::string& para : paragraphs(s)) {
    std::string cur;
    for (const Piece& p : piecesOf(para)) {
      std::string joined = cur.empty() ? p.text : cur + (p.spaced ? " " : "") + p.text;
      if (!cur.empty() && width(joined, size, kind) > w) {
        out.push_back(std::move(cur));
        cur = p.text;
      } else {
        cur = std::move(joined);
      }
    }
    out.push_back(std::move(cur));
  }
  return out;
}

// A middle ellipsis: the candidates keep h grapheme clusters (characters as a
// reader counts them: a letter with its marks, an emoji with its skin tone) at
// each end, h going from a quarter of the text down to 2, and the first
// candidate that fits is the answer (2 at each end when none does; 9 clusters
// or fewer stay as they are).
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
  const size_t count = text::countGraphemes(s, std::max<size_t>(10, 4 * reach + 4));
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
  dst.rect(placeX(x, w) * k, y * k, w * k, h * k, c);
}

void App::round(Canvas& dst, double x, double y, double w, double h, double r, Colour c) {
  roundPlaced(dst, placeX(x, w), y, w, h, r, c);
}

void App::roundPlaced(Canvas& dst, double x, double y, double w, double h, double r, Colour c) {
  if (w <= 0 || h <= 0) return;
  r = std::min({r, h / 2, w / 2});
  if (r < 0) r = 0;
  dst.rect((x + r) * k, y * k, (w - 2 * r) * k, h * k, c);
  dst.rect(x * k, (y + r) * k, w * k, (h - 2 * r) * k, c);
  if (r == 0) return;
  dst.circle((x + r) * k, (y + r) * k, r * k, c);
  dst.circle((x + w - r) * k, (y + r) * k, r * k, c);
  dst.circle((x + r) * k, (y + h - r) * k, r * k, c);
  dst.circle((x + w - r) * k, (y + h - r) * k, r * k, c);
}

void App::dot(Canvas& dst, double x, double y, Colour c) {
  dst.circle(placeX(x, 0) * k, y * k, 5 * k, c);
  noteDrawn(drawn::dot, x - 5, y - 5, 10, 10);
}

hit* App::button(Canvas& dst, double x, double y, double w, double h, const std::string& label,
                 bool primary, bool on, std::function<void()> fn) {
  return button(dst, x, y, w, h, label, primary, on, std::move(fn), label);
}

hit* App::button(Canvas& dst, double x, double y, double w, double h, const std::string& label,
                 bool primary, bool on, std::function<void()> fn, const std::string& name) {
  return pressable(*this, accessRole::pushButton, dst, x, y, w, h, label, primary, on,
                   std::move(fn), name)
      .first;
}

hit* App::radio(Canvas& dst, double x, double y, double w, double h, const std::string& label,
                bool chosen, std::function<void()> fn) {
  auto [made, node] = pressable(*this, accessRole::radioButton, dst, x, y, w, h, label, chosen,
                                true, std::move(fn), label);
  if (node) node->checked = chosen;
  return made;
}

hit* App::listItem(Canvas& dst, double x, double y, double w, double h, const std::string& label,
                   const std::string& name, bool built, std::function<void()> fn) {
  auto [made, node] = pressable(*this, accessRole::listItem, dst, x, y, w, h, label, false, true,
                                std::move(fn), name);
  if (node && built) node->description = tr("Built before");
  if (built && !(inView && hidden(y, h))) dot(dst, x + 14, y + h / 2, good);
  return made;
}

void App::outputPanel(Canvas& dst, double top, const std::deque<std::string>& lines, size_t first) {
  if (top < 506) round(dst, 36, top, 828, 506 - top, 8, logPanel);
  std::string shown;  // the lines in the panel, whole
  {
    AccessRecorder::Hush part(access.get());
    for (size_t j = 0; first + j < lines.size(); j++) {
      double ly = top + 12 + 16.5 * double(j);
      if (ly >= 490) break;
      const std::string& line = lines[first + j];
      ltrText(dst, fit(line, 12, mono, 796), 52, ly, 796, 12, mono, dim);
      if (access) shown += (j ? "\n" : "") + line;
    }
  }
  if (!access) return;
  accessNode& n =
      access->add(accessRole::text, tr("Build output"), placedBox(36, top, 828, 506 - top));
  n.text = std::move(shown);
  n.showing = top < 506;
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
  notePlaced(is, placeX(x, w), y, w, h, what);
}

void App::notePlaced(drawn::kind is, double x, double y, double w, double h,
                     const std::string& what) {
  if (!drawnLog) return;
  double x0 = std::max(x, double(visible.x0)), y0 = std::max(y, double(visible.y0));
  double x1 = std::min(x + w, double(visible.x1)), y1 = std::min(y + h, double(visible.y1));
  if (x1 > x0 && y1 > y0) drawnLog->push_back({is, x0, y0, x1, y1, what});
}

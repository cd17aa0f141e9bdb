// Text in every script, from any bytes (an output line, a reason, a folder's
// name): the grapheme clusters found from the end are ones found from the start;
// line breaks fall inside the text, in order, between clusters; the runs of a
// line cover it once, whole clusters each; and with the embedded faces, wrap
// keeps every word and fit keeps whole clusters at both ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "core/embedded.h"
#include "core/graphemes.h"
#include "core/line_breaks.h"
#include "core/text.h"
#include "ui/canvas.h"
#include "ui/text_runs.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

App& app() {
  static App* a = [] {
    auto* x = new App;
    for (int i = 0; i < 3; i++)
      x->srcs[size_t(i)] = makeEmbeddedFaceSource(embedded::font(i)).value;
    return x;
  }();
  return *a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;
  const std::string s(reinterpret_cast<const char*>(data), size);
  std::vector<size_t> starts = text::graphemeStarts(s);
  auto isStart = [&](size_t b) {
    return b == s.size() || std::binary_search(starts.begin(), starts.end(), b);
  };
  for (size_t i = 1; i < starts.size(); i++) check(starts[i - 1] < starts[i]);
  for (size_t end : starts) {
    size_t b = text::graphemeStartBefore(s, end);
    check(end == 0 ? b == 0 : b < end && isStart(b));
  }
  size_t last = 0;
  for (size_t b : text::lineBreaks(s)) {
    check(b > last && b < s.size() && isStart(b));
    last = b;
  }
  size_t covered = 0;
  int n = 0;
  for (const TextRun& r : textRuns(s, [&n](std::string_view) { return n++ % 3 == 0 ? 0 : 1; })) {
    check(r.start < r.end && isStart(r.start) && isStart(r.end));
    covered += r.end - r.start;
  }
  check(covered == s.size());

  App& a = app();
  for (double w : {1.0, 120.0, 828.0}) {
    std::string words, lines;
    for (const std::string& f : text::fields(s)) words += f;
    for (const std::string& l : a.wrap(s, 15, regular, w))
      for (const std::string& f : text::fields(l)) lines += f;
    check(lines == words);
    std::string got = a.fit(s, 13, mono, w);
    if (got == s) continue;
    // Some " … " in the answer splits it into a head and a tail of s, each ending
    // or beginning at a cluster (the text may hold " … " itself).
    bool split = false;
    for (size_t cut = got.find(" \u2026 "); !split && cut != std::string::npos;
         cut = got.find(" \u2026 ", cut + 1)) {
      std::string head = got.substr(0, cut), tail = got.substr(cut + 5);
      split = s.compare(0, head.size(), head) == 0 && isStart(head.size()) &&
              s.size() >= tail.size() &&
              s.compare(s.size() - tail.size(), tail.size(), tail) == 0 &&
              isStart(s.size() - tail.size());
    }
    check(split);
  }
  return 0;
}

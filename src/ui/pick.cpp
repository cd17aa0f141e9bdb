// The all-games picker: a row of platform filters and a three-column grid of
// games, each marked when it was built before.
#include <algorithm>

#include "app/app.h"
#include "app/picker.h"
#include "ui/canvas.h"

namespace {

// The filter's values: empty for all games, then the platforms, most games first.
std::vector<std::string> filterValues(const std::vector<entry>& games) {
  std::vector<std::string> values{""};
  for (std::string& p : platforms(games)) values.push_back(std::move(p));
  return values;
}

// The filter row at y 110: "All games", then the platforms.
void filterRow(App& a, Canvas& dst) {
  double x = 36;
  for (const std::string& p : filterValues(*a.games)) {
    std::string label = p.empty() ? "All games" : p;
    double w = a.width(label, 15, regular) + 28;
    a.button(dst, x, 110, w, 32, label, p == a.plat, true, [&a, p] { a.plat = p; });
    x += w + 8;
  }
}

}  // namespace

void App::drawPick(Canvas& dst) {
  if (!games) return;
  filterRow(*this, dst);
  int n = 0;
  for (size_t i = 0; i < games->size(); i++) {
    const entry& e = (*games)[i];
    if (!plat.empty() && plat != e.Platform) continue;
    double x = 36 + (n % 3) * 280.0, y = 158 + (n / 3) * 38.0;
    hit* h = button(dst, x, y, 268, 32, fit(e.Title, 15, regular, 228), false, true,
                    [this, e] { pick(e); });
    h->start = n == 0;
    if (i < isBuilt.size() && isBuilt[i]) dot(dst, x + 14, y + 16, good);
    n++;
  }
}

void App::stepFilter(int by) {
  if (!games || scr != scPick) return;
  std::vector<std::string> values = filterValues(*games);
  long at = long(std::find(values.begin(), values.end(), plat) - values.begin());
  long to = std::clamp(at + by, 0L, long(values.size()) - 1);
  plat = values[size_t(to)];
  focusScr = -1;  // the grid changed: the focus goes back to its first game
}

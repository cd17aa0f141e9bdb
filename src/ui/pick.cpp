// The all-games picker: a row of platform filters and a three-column grid of
// games, each marked when it was built before.
#include <algorithm>
#include <optional>

#include "app/app.h"
#include "app/picker.h"
#include "core/translate.h"
#include "ui/canvas.h"

namespace {

// The filter's values: empty for all games, then the platforms, most games first.
std::vector<std::string> filterValues(const std::vector<entry>& games) {
  std::vector<std::string> values{""};
  for (std::string& p : platforms(games)) values.push_back(std::move(p));
  return values;
}

// The widest label a platform's button may show so that the row fits the window:
// the labels that are narrower keep their width, the others share what is left
// equally. None when the row fits as it is.
std::optional<double> labelCap(App& a, const std::vector<std::string>& values) {
  double room = 864 - 36 - (a.width(tr("All games"), 15, regular) + 28);
  std::vector<double> widths;
  for (size_t i = 1; i < values.size(); i++) {
    widths.push_back(a.width(values[i], 15, regular));
    room -= 28 + 8;
  }
  double sum = 0;
  for (double w : widths) sum += w;
  if (sum <= room) return std::nullopt;
  std::sort(widths.begin(), widths.end());
  for (size_t i = 0; i < widths.size(); i++) {
    double share = room / double(widths.size() - i);
    if (widths[i] > share) return std::max(share, 0.0);
    room -= widths[i];
  }
  return std::nullopt;
}

// The filter row at y 110: "All games", then the platforms, their names
// shortened when the row would not fit the window (it never wraps).
void filterRow(App& a, Canvas& dst) {
  std::vector<std::string> values = filterValues(*a.games);
  std::optional<double> cap = labelCap(a, values);
  double x = 36;
  for (const std::string& p : values) {
    // TRANSLATORS: the picker's first filter button: as wide as its text in a 15 px face,
    // beside the platforms' buttons; keep it short.
    std::string label = p.empty() ? tr("All games") : cap ? a.fit(p, 15, regular, *cap) : p;
    double w = a.width(label, 15, regular) + 28;
    a.radio(dst, x, 110, w, 32, label, p == a.plat, [&a, p] {
      a.plat = p;
      a.scrollHome();
    });
    x += w + 8;
  }
}

// The grid's region: three columns of games, rows 38 units apart, the scroll bar
// 6 units right of the last column.
constexpr box gridAt{36, 158, 876, 540};

}  // namespace

void App::drawPick(Canvas& dst) {
  if (!games) return;
  filterRow(*this, dst);
  size_t shown = 0;
  for (const entry& e : *games) shown += plat.empty() || plat == e.Platform;
  size_t rows = (shown + 2) / 3;
  double top = beginScroll(dst, gridAt, rows ? 38.0 * double(rows) - 6 : 0);
  int n = 0;
  for (size_t i = 0; i < games->size(); i++) {
    const entry& e = (*games)[i];
    if (!plat.empty() && plat != e.Platform) continue;
    double x = 36 + (n % 3) * 280.0, y = 158 + (n / 3) * 38.0 - top;
    bool away = hidden(y, 32);  // out of sight: neither fitted nor drawn
    bool built = i < isBuilt.size() && isBuilt[i];
    hit* h = listItem(dst, x, y, 268, 32, away ? "" : fit(e.Title, 15, regular, 228), e.Title,
                      built, [this, e] { pick(e); });
    h->start = n == 0;
    n++;
  }
  endScroll(dst);
}

void App::stepFilter(int by) {
  if (!games || scr != scPick) return;
  std::vector<std::string> values = filterValues(*games);
  long at = long(std::find(values.begin(), values.end(), plat) - values.begin());
  long to = std::clamp(at + by, 0L, long(values.size()) - 1);
  plat = values[size_t(to)];
  scrollHome();
  focusScr = -1;  // the grid changed: the focus goes back to its first game
}

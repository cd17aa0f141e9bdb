// The failure screen: the reason, the tail of the output, and the ways on.
#include <deque>

#include "app/app.h"
#include "build/launch.h"
#include "build/report.h"
#include "core/text.h"
#include "core/translate.h"
#include "ui/canvas.h"

namespace {

// The 12 most recent lines that hold more than white space, oldest first,
// without their trailing spaces.
std::deque<std::string> tail(const std::deque<std::string>& lines) {
  std::deque<std::string> out;
  for (auto it = lines.rbegin(); it != lines.rend() && out.size() < 12; ++it) {
    std::string_view s = *it;
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!text::trim(s).empty()) out.emplace_front(s);
  }
  return out;
}

}  // namespace

void App::drawFail(Canvas& dst) {
  text(dst, tr("The build stopped"), 36, 120, 24, bold, bad);
  std::vector<std::string> why = wrap(reason, 16, regular, 828);
  for (size_t i = 0; i < why.size(); i++)
    text(dst, why[i], 36, 160 + 24 * double(i), 16, regular, ink);
  double y = 160 + 24 * double(why.size());

  double top = std::max(220.0, y + 8);
  // A reason so long that the panel would end above its top leaves no panel.
  outputPanel(dst, top, tail(lines));

  // TRANSLATORS: a button 160 px wide in a 15 px face.
  button(dst, 36, 518, 160, 40, tr("Back"), false, true, [this] { scr = scStart; })->back = true;
  // TRANSLATORS: a button 160 px wide in a 15 px face.
  button(dst, 208, 518, 160, 40, tr("Open the log"), false, !logPath.empty(),
         [p = logPath] { open(p); });
  // TRANSLATORS: a button 160 px wide in a 15 px face.
  button(dst, 380, 518, 160, 40, tr("Copy report"), false, true, [this] {
    msg = toClipboard && toClipboard(failureReport(*this)) ? tr("Report copied.")
                                                           : tr("The report could not be copied.");
  });
  // TRANSLATORS: a button 200 px wide in a 15 px bold face.
  button(dst, 664, 518, 200, 40, tr("Try again"), true, true, [this] { build(); })->start = true;
}

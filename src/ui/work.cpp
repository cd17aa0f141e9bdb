// The progress screen: the current step, the bar with its moving highlight, the
// time so far, the last lines of output on request, and Cancel.
#include <algorithm>

#include "app/app.h"
#include "build/build_log.h"
#include "core/log.h"
#include "core/text.h"
#include "core/translate.h"
#include "ui/access_tree.h"
#include "ui/canvas.h"

namespace {

// How much of the bar is filled: the running step counts as not done, and the
// bar never shows less than 2%. No upper bound: a step past the count overflows.
double fraction(long long step, long long steps) {
  if (steps <= 0) return 0.02;
  return std::max(0.02, (double(step) - 1) / double(steps));
}

// The step line, the bar with its highlight and the time line under it; for a
// screen reader one progress bar, named by the step line and described by the
// time line.
void progressBar(App& a, Canvas& dst, const std::string& line, double fraction,
                 const std::string& time) {
  {
    AccessRecorder::Hush part(a.access.get());
    a.text(dst, a.fit(line, 16, regular, 828), 36, 162, 16, regular, ink);
  }
  double bw = fraction * 828;
  a.round(dst, 36, 196, 828, 14, 7, panel);
  a.round(dst, 36, 196, bw, 14, 7, a.accent);
  a.round(dst, 36 + double(a.frame % 90) / 90 * bw, 196, std::min(60.0, bw), 14, 7,
          lighten(a.accent, 50));
  {
    AccessRecorder::Hush part(a.access.get());
    a.text(dst, a.fit(time, 14, regular, 828), 36, 222, 14, regular, dim);
  }
  if (!a.access) return;
  accessNode& n = a.access->add(accessRole::progressBar, line, box{36, 196, 864, 210});
  n.description = time;
  n.value = fraction;
}

}  // namespace

// The time so far, and while a source downloads how far it came: "14.2 MB of
// 48.0 MB (2.1 MB/s)", or without the total when the host gives none.
std::string App::timeLine() const {
  const std::string so = elapsedText(secondsSince(start));
  if (dl.repo.empty())
    // TRANSLATORS: %s is the time the build has taken, such as "4m12s".
    return tr("%s so far. The first build is long; you can leave it running.", so);
  const std::string got = text::sizeText(dl.got);
  const std::string rate = text::sizeText(uint64_t(dl.rate));
  if (dl.total < 0)
    // TRANSLATORS: %1$s is the time so far ("4m12s"), %2$s the repository (owner/name),
    // %3$s the size downloaded ("14.2 MB"), %4$s the size a second ("2.1 MB").
    return tr("%s so far. Downloading %s: %s (%s/s)", so, dl.repo, got, rate);
  // TRANSLATORS: %1$s is the time so far ("4m12s"), %2$s the repository (owner/name),
  // %3$s the size downloaded ("14.2 MB"), %4$s the whole size, %5$s the size a second.
  return tr("%s so far. Downloading %s: %s of %s (%s/s)", so, dl.repo, got,
            text::sizeText(uint64_t(dl.total)), rate);
}

void App::drawWork(Canvas& dst) {
  moving = true;  // the bar's highlight sweeps, the time counts
  text(dst, tr("Building your zemblo"), 36, 120, 24, bold, ink);
  // TRANSLATORS: %1$lld is the step's number, %2$lld the number of steps, %3$s the step's
  // own text from the project's setup (not translated).
  std::string line = steps > 0 ? trn("Step %lld of %lld:  %s", "Step %lld of %lld:  %s",
                                     uint64_t(steps), step, steps, stepText)
                               : stepText;
  progressBar(*this, dst, line, fraction(step, steps), timeLine());
  if (details) outputPanel(dst, 256, lines, lines.size() > 14 ? lines.size() - 14 : 0);
  // Escape hides the details; it never cancels the build.
  // TRANSLATORS: a button 160 px wide in a 15 px face.
  const std::string moreLabel = details ? tr("Hide details")
                                        // TRANSLATORS: a button 160 px wide in a 15 px face.
                                        : tr("Show details");
  hit* more = button(dst, 36, 518, 160, 40, moreLabel, false, true, [this] { details = !details; });
  more->start = true;
  more->back = details;
  // TRANSLATORS: a button 160 px wide in a 15 px face.
  button(dst, 704, 518, 160, 40, tr("Cancel"), false, true, [this] { cancel(); });
}

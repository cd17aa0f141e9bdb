#include "ui/text_runs.h"

#include <fribidi.h>

#include <algorithm>

#include "core/graphemes.h"
#include "core/text.h"

bool needsBidi(std::string_view s) {
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      n = 1;
      continue;
    }
    FriBidiCharType t = fribidi_get_bidi_type(FriBidiChar(text::decode(s, i, n)));
    if (FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t) ||
        t == FRIBIDI_TYPE_AN)
      return true;
  }
  return false;
}

namespace {

struct Cluster {
  size_t start, end;
  int source;
  int level;
  hb_script_t script;
};

// The resolved level of every character of s after the rules of a single line
// (L1 included), or all 0 when nothing can move.
std::vector<FriBidiLevel> levels(std::string_view s, std::vector<size_t>& starts) {
  std::vector<FriBidiChar> cps;
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    starts.push_back(i);
    cps.push_back(FriBidiChar(text::decode(s, i, n)));
  }
  std::vector<FriBidiLevel> lv(cps.size(), 0);
  if (!needsBidi(s)) return lv;
  const auto len = FriBidiStrIndex(cps.size());
  std::vector<FriBidiCharType> types(cps.size());
  std::vector<FriBidiBracketType> brackets(cps.size());
  fribidi_get_bidi_types(cps.data(), len, types.data());
  fribidi_get_bracket_types(cps.data(), len, types.data(), brackets.data());
  FriBidiParType dir = FRIBIDI_PAR_ON;  // from the first strong character
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir, lv.data()) ||
      !fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, dir, lv.data(), nullptr,
                            nullptr))
    std::fill(lv.begin(), lv.end(), 0);
  return lv;
}

// A cluster's script: that of its first character of a real script; common
// characters (spaces, digits, punctuation) and marks take their neighbour's.
hb_script_t scriptOf(std::string_view c) {
  hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
  for (size_t i = 0, n = 0; i < c.size(); i += n) {
    hb_script_t sc = hb_unicode_script(u, hb_codepoint_t(text::decode(c, i, n)));
    if (sc != HB_SCRIPT_COMMON && sc != HB_SCRIPT_INHERITED && sc != HB_SCRIPT_UNKNOWN) return sc;
  }
  return HB_SCRIPT_COMMON;
}

}  // namespace

std::vector<TextRun> textRuns(std::string_view s,
                              const std::function<int(std::string_view cluster)>& sourceOf) {
  std::vector<size_t> cpStarts;
  std::vector<FriBidiLevel> lv = levels(s, cpStarts);
  std::vector<Cluster> cl;
  size_t cp = 0;
  for (size_t i = 0; i < s.size();) {
    size_t e = text::nextGrapheme(s, i);
    while (cp < cpStarts.size() && cpStarts[cp] < i) cp++;
    std::string_view c = s.substr(i, e - i);
    cl.push_back(Cluster{i, e, sourceOf(c), cp < lv.size() ? lv[cp] : 0, scriptOf(c)});
    i = e;
  }
  // Common clusters join the script before them, or at the start the one after.
  hb_script_t last = HB_SCRIPT_COMMON;
  for (Cluster& c : cl) {
    if (c.script == HB_SCRIPT_COMMON)
      c.script = last;
    else
      last = c.script;
  }
  for (size_t i = cl.size(); i-- > 0;) {
    if (cl[i].script == HB_SCRIPT_COMMON && i + 1 < cl.size()) cl[i].script = cl[i + 1].script;
  }
  // Runs: the longest stretches of one face, level and script, in logical order.
  std::vector<TextRun> runs;
  std::vector<int> runLevel;
  for (const Cluster& c : cl) {
    if (!runs.empty() && runs.back().source == c.source && runLevel.back() == c.level &&
        runs.back().script == c.script) {
      runs.back().end = c.end;
      continue;
    }
    runs.push_back(TextRun{c.start, c.end, c.source, c.level % 2 == 1, c.script});
    runLevel.push_back(c.level);
  }
  // Rule L2: from the highest level down to the lowest odd one, every stretch of
  // runs at that level or above turns round.
  int top = 0, lowestOdd = 255;
  for (int l : runLevel) {
    top = std::max(top, l);
    if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
  }
  std::vector<size_t> order(runs.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  for (int l = top; l >= lowestOdd && l > 0; l--) {
    for (size_t i = 0; i < order.size();) {
      if (runLevel[order[i]] < l) {
        i++;
        continue;
      }
      size_t j = i;
      while (j < order.size() && runLevel[order[j]] >= l) j++;
      std::reverse(order.begin() + long(i), order.begin() + long(j));
      i = j;
    }
  }
  std::vector<TextRun> visual;
  visual.reserve(runs.size());
  for (size_t i : order) visual.push_back(runs[i]);
  return visual;
}

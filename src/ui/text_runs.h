// A line of text split into the runs that are shaped one by one: each run has
// one face, one script and one direction. The line is put into the order it is
// read in by Unicode's bidirectional algorithm (FriBidi), the paragraph's
// direction taken from its first strong character, so Hebrew and Arabic read
// right to left, digits and Latin inside them left to right.
#pragma once

#include <hb.h>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

struct TextRun {
  size_t start, end;  // bytes of the line
  int source;         // what the caller's chooser said for the run's clusters
  bool rtl;           // shaped right to left
  hb_script_t script;
};

// Whether s holds a character that the bidirectional algorithm may move: a
// right-to-left letter, an Arabic digit, or an explicit direction mark. Without
// one the whole line is left to right.
bool needsBidi(std::string_view s);

// The runs of the line s in visual order, left to right. sourceOf names the
// face of each grapheme cluster (given as its bytes); clusters stay whole in a run.
std::vector<TextRun> textRuns(std::string_view s,
                              const std::function<int(std::string_view cluster)>& sourceOf);

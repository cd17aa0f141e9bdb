/*
 * Loads the three embedded faces on the first call and shares them with later callers; a face that
 * fails to load aborts the run, since no test could draw without it.
 */
#include "ui_faces.h"

#include <cstdio>
#include <cstdlib>

#include "core/embedded.h"
#include "ui/canvas.h"

const std::array<std::shared_ptr<FaceSource>, 3>& testFaceSources() {
  static const std::array<std::shared_ptr<FaceSource>, 3> srcs = [] {
    std::array<std::shared_ptr<FaceSource>, 3> s;
    for (int i = 0; i < 3; i++) {
      auto [src, err] = makeFaceSource(embedded::font(i));
      if (err) {
        std::fprintf(stderr, "embedded face %d: %s\n", i, err.text().c_str());
        std::abort();
      }
      s[i] = src;
    }
    return s;
  }();
  return srcs;
}

#include "window/window_scale.h"

#include <algorithm>
#include <charconv>
#include <cstring>

double desktopScale(const char* gdkScale, double xftDpi) {
  if (gdkScale) {
    int n = 0;
    const char* end = gdkScale + std::strlen(gdkScale);
    auto [p, ec] = std::from_chars(gdkScale, end, n);
    if (ec == std::errc() && p == end && n >= 1) return n;
  }
  return xftDpi > 0 ? xftDpi / 96 : 1;
}

double fitScale(double k, int w, int h, int areaW, int areaH) {
  if (areaW > 0 && areaH > 0) k = std::min({k, double(areaW) / w, double(areaH) / h});
  return std::max(k, 1.0);
}

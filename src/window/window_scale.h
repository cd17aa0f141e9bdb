// The device scale factor where the window system reports none (X11 counts in
// pixels): the desktop's own setting, with the window made that much larger.
#pragma once

// k from the desktop's settings: GDK_SCALE's value when it is a whole number of
// at least 1 (gdkScale is null when it is unset), else the X resource Xft.dpi
// divided by 96 when that is above 0, else 1.
double desktopScale(const char* gdkScale, double xftDpi);

// k lowered as far as needed for a window of w by h units, at k pixels a unit,
// to fit an area of areaW by areaH pixels (the screen's usable area); never
// below 1, since the window is no smaller than its layout.
double fitScale(double k, int w, int h, int areaW, int areaH);

// Colours of the interface: the fixed dark palette (the colour type, rgb and
// lighten: core/colour.h).
#pragma once

#include "core/colour.h"

inline constexpr Colour bg = rgb(0x10131A);
inline constexpr Colour panel = rgb(0x1A1F2B);
inline constexpr Colour edge = rgb(0x2A3142);
inline constexpr Colour ink = rgb(0xE8EAF0);
inline constexpr Colour dim = rgb(0x9AA3B5);
inline constexpr Colour good = rgb(0x4CC38A);
inline constexpr Colour warn = rgb(0xE5B450);
inline constexpr Colour bad = rgb(0xFF6B6B);

// Fixed colours of single screens.
inline constexpr Colour headerBand = rgb(0x0B0E14);
inline constexpr Colour logPanel = rgb(0x0A0C11);
inline constexpr Colour white = rgb(0xFFFFFF);

// Font kinds: indexes into App.srcs.
enum : int { regular = 0, bold = 1, mono = 2 };

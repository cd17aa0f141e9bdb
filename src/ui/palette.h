// Colours of the interface: the fixed dark palette, rgb and lighten.
#pragma once

#include <cstdint>

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Colour&) const = default;
};

// The colour of a 24-bit value 0xRRGGBB, opaque.
constexpr Colour rgb(uint32_t v) {
  return Colour{uint8_t((v >> 16) & 0xff), uint8_t((v >> 8) & 0xff), uint8_t(v & 0xff), 255};
}

// Each channel of c plus d, clamped to 0..255; opaque.
constexpr Colour lighten(Colour c, int d) {
  auto ch = [d](uint8_t v) {
    int x = int(v) + d;
    return uint8_t(x < 0 ? 0 : x > 255 ? 255 : x);
  };
  return Colour{ch(c.r), ch(c.g), ch(c.b), 255};
}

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
inline constexpr Colour defaultAccent = rgb(0xD0342C);

// Font kinds: indexes into App.srcs.
enum : int { regular = 0, bold = 1, mono = 2 };

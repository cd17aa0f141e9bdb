// A colour of 8-bit channels, and the two ways the program makes one: rgb and
// lighten. The interface's own palette is ui/palette.h.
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

#pragma once
// Integer points: pixel positions on the screen, and window points with a depth.

struct IPoint2 {
  int x = 0, y = 0;
  constexpr IPoint2() = default;
  constexpr IPoint2(int x_, int y_) : x(x_), y(y_) {}
  constexpr bool operator==(const IPoint2&) const = default;
};

// A window point with a depth.
struct IPoint3 {
  int x = 0, y = 0, z = 0;
  constexpr IPoint3() = default;
  constexpr IPoint3(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
  constexpr bool operator==(const IPoint3&) const = default;
};

/*
 * Colour values with and without alpha; Color arithmetic returns new values per component, while
 * the clamps change the colour in place.
 */
#pragma once
// Colours with float components in 0..1 (not clamped).

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b}; }
  constexpr bool operator==(const Color&) const = default;
  // Components above 1 become 1; below 0 become 0.
  constexpr void ClampMax() {
    // Negative values pass through here, so (1.5, -0.2, 0.5) becomes (1, -0.2, 0.5); NaN fails the
    // comparison and stays.
    r = r > 1.0f ? 1.0f : r;
    g = g > 1.0f ? 1.0f : g;
    b = b > 1.0f ? 1.0f : b;
  }
  constexpr void ClampMin() {
    r = r < 0.0f ? 0.0f : r;
    g = g < 0.0f ? 0.0f : g;
    b = b < 0.0f ? 0.0f : b;
  }
};

struct AColor {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  // Alpha starts at 0 here but defaults to 1 below, so AColor() differs from AColor(0, 0, 0).
  constexpr AColor() = default;
  constexpr AColor(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit AColor(const Color& c, float a_ = 1.0f) : r(c.r), g(c.g), b(c.b), a(a_) {}
  // Drops alpha without multiplying by it.
  constexpr explicit operator Color() const { return {r, g, b}; }
  constexpr bool operator==(const AColor&) const = default;
};

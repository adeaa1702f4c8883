/*
 * Spans are closed ranges of integer ticks; a caller can start from FOREVER and narrow it with &=
 * for each input, ending with the range they all share.
 */
#pragma once
// Time in ticks and validity intervals.
#include <algorithm>
#include <climits>

using TimeValue = int;

constexpr int TIME_TICKSPERSEC = 4800;
constexpr TimeValue TIME_NegInfinity = INT_MIN;
constexpr TimeValue TIME_PosInfinity = INT_MAX;

// Ticks per frame at the host's frame rate (the stand-in host runs at 30 frames per second).
int GetTicksPerFrame();

class Interval {
 public:
  constexpr Interval() : start(0), end(-1) {}  // empty
  constexpr Interval(TimeValue s, TimeValue e) : start(s), end(e) {}

  constexpr TimeValue Start() const { return start; }
  constexpr TimeValue End() const { return end; }
  constexpr void Set(TimeValue s, TimeValue e) { start = s; end = e; }
  constexpr void SetInfinite() { Set(TIME_NegInfinity, TIME_PosInfinity); }
  constexpr void SetEmpty() { Set(0, -1); }
  constexpr void SetInstant(TimeValue t) { Set(t, t); }
  // Both ends count, so equal ends still cover one tick.
  constexpr bool Empty() const { return end < start; }
  constexpr bool InInterval(TimeValue t) const { return !Empty() && t >= start && t <= end; }
  // Intersection.
  constexpr Interval operator&(const Interval& o) const {
    // Disjoint spans come out reversed: [0, 10] & [20, 30] gives (20, 10), which is Empty() yet
    // differs from NEVER under ==, so test emptiness with Empty().
    return Interval(std::max(start, o.start), std::min(end, o.end));
  }
  constexpr Interval& operator&=(const Interval& o) { return *this = *this & o; }
  constexpr bool operator==(const Interval&) const = default;

 private:
  TimeValue start, end;
};

constexpr Interval FOREVER(TIME_NegInfinity, TIME_PosInfinity);
constexpr Interval NEVER(0, -1);

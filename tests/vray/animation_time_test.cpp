// Animation time of scattered instances: the wrap of a time into the offset range, the host
// sample time and the frame of a mesh file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation_time.h"

namespace {

using namespace lumivane;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kTicks = 160;  // per frame

TEST(WrapTime, LoopsPingPongsAndHolds) {
  const struct {
    double a, length;
    int type;
    double wrapped;
  } cases[] = {
      // loop
      {-1, 10, 0, 9}, {25, 10, 0, 5}, {-10, 10, 0, 10}, {0, 10, 0, 0}, {10, 10, 0, 0}, {3.5, 10, 0, 3.5},
      // ping-pong
      {13, 10, 1, 7}, {25, 10, 1, 5}, {-3, 10, 1, 3}, {20, 10, 1, 0}, {7, 10, 1, 7},
      // single
      {-5, 10, 2, 0}, {15, 10, 2, 10}, {4, 10, 2, 4},
      // other types
      {4, 10, 3, 0}, {4, 10, -1, 0},
      // a range of length 0
      {7, 0, 0, 7}, {-7, 0, 0, -7}, {7, 0, 1, -7}, {-7, 0, 1, -7}, {0, 0, 1, 0}, {7, 0, 2, 0}, {7, 0, 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(WrapTime(c.a, c.length, c.type), c.wrapped) << "WrapTime(" << c.a << ", " << c.length << ", " << c.type << ")";
}

TEST(WrapTime, HugeTimesStayInTheRangeAndNonNumbersGiveNoNumber) {
  EXPECT_DOUBLE_EQ(WrapTime(1e12 + 3, 10, 0), 3);
  EXPECT_DOUBLE_EQ(WrapTime(-1e12 + 3, 10, 0), 3);
  EXPECT_TRUE(std::isnan(WrapTime(std::nan(""), 10, 0)));
  EXPECT_TRUE(std::isnan(WrapTime(kInf, 10, 1)));
}

TEST(TruncateToInt, TruncatesTowardZeroAndSaturates) {
  const struct {
    double value;
    int32_t whole;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {0.0, 0}, {2147483646.5, 2147483646}, {3e9, INT32_MAX}, {kInf, INT32_MAX},
               {-3e9, INT32_MIN}, {-kInf, INT32_MIN}, {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(TruncateToInt(c.value), c.whole) << c.value;
}

ScatterAnimSettings Settings(int samples, int from, int to, float speed, int type, int fractional = 0) {
  ScatterAnimSettings anim;
  anim.samples = samples;
  anim.offsetFrom = from;
  anim.offsetTo = to;
  anim.speed = speed;
  anim.type = type;
  anim.fractionalFrames = fractional;
  return anim;
}

TEST(HostSampleTime, SampleTimesWithinTheOffsetRange) {
  const struct {
    ScatterAnimSettings anim;
    int sample;
    TimeValue t;
    TimeValue time;
  } cases[] = {
      // One sample: WrapTime(t * speed - from, to - from, type) + from.
      {Settings(1, 0, 1600, 1.0f, 0), 0, 2000, 400},
      {Settings(1, 160, 1760, 1.0f, 0), 0, 2000, 400},
      {Settings(1, 0, 1600, 2.0f, 0), 0, 1000, 400},
      {Settings(1, 0, 1600, 1.0f, 1), 0, 2000, 1200},
      {Settings(1, 0, 1600, 1.0f, 2), 0, 2000, 1600},
      {Settings(1, 0, 1600, 1.0f, 2), 0, -50, 0},
      // Four samples start at quarters of the range: sample 2 at t = 0 starts halfway.
      {Settings(4, 0, 1600, 1.0f, 0), 2, 0, 800},
      {Settings(4, 0, 1600, 1.0f, 0), 2, 1000, 200},
      // A range of length 0: a loop runs at t * speed, a ping-pong at 2 * from - t * speed
      // once t * speed passes from, a single holds at from.
      {Settings(1, 320, 320, 1.0f, 0), 0, 1000, 1000},
      {Settings(1, 320, 320, 0.5f, 0), 0, 1001, 500},
      {Settings(1, 320, 320, 1.0f, 1), 0, 1000, -360},
      {Settings(1, 320, 320, 1.0f, 1), 0, 100, 100},
      {Settings(1, 320, 320, 1.0f, 2), 0, 1000, 320},
      // Settings without samples count as one sample.
      {Settings(0, 0, 1600, 1.0f, 0), 3, 2000, 400},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(HostSampleTime(cases[i].anim, cases[i].sample, cases[i].t), cases[i].time) << "case " << i;
}

TEST(ProxySampleFrame, FramesOfAMeshFileCountFromItsFirstFrame) {
  const struct {
    ScatterAnimSettings anim;
    int sample;
    TimeValue t;
    int frames;
    float frame;
  } cases[] = {
      {Settings(1, 0, 0, 1.0f, 0), 0, 3 * kTicks, 11, 3.0f},
      {Settings(1, 0, 0, 1.0f, 0), 0, 13 * kTicks, 11, 3.0f},       // loops over frames 0..10
      {Settings(1, 0, 0, 1.0f, 1), 0, 13 * kTicks, 11, 7.0f},       // ping-pongs
      {Settings(1, 0, 0, 1.0f, 2), 0, 13 * kTicks, 11, 10.0f},      // holds the last frame
      {Settings(1, 2 * kTicks, 0, 1.0f, 0), 0, 5 * kTicks, 11, 3.0f},  // the offset is removed first
      {Settings(1, 0, 0, 0.5f, 0), 0, 5 * kTicks, 11, 2.0f},        // whole frames only
      {Settings(1, 0, 0, 0.5f, 0, 1), 0, 5 * kTicks, 11, 2.5f},     // fractional frames
      {Settings(1, 0, 0, 1.0f, 0), 0, 80, 11, 0.0f},
      {Settings(1, 0, 0, 1.0f, 0, 1), 0, 80, 11, 0.5f},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_FLOAT_EQ(ProxySampleFrame(cases[i].anim, cases[i].sample, cases[i].t, cases[i].frames), cases[i].frame)
        << "case " << i;
}

}  // namespace

#include "engine/distribution_workers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace verrandor {
namespace {

// Every one of the 15 values an instance hands on (12 of the transform, 3 of the colour) is
// seen alone: a value that is not finite in any place makes the instance not finite, and the
// extreme finite values do not.
TEST(InstanceFiniteness, EachValueIsTestedInItsPlace) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    bool finite;
  } cases[] = {
      {kInf, false},
      {-kInf, false},
      {std::numeric_limits<float>::quiet_NaN(), false},
      {-std::numeric_limits<float>::quiet_NaN(), false},
      {std::numeric_limits<float>::max(), true},
      {-std::numeric_limits<float>::max(), true},
      {std::numeric_limits<float>::denorm_min(), true},
      {-0.0f, true},
  };
  CandidateInstance plain;
  plain.color = Point3(0.36f, 0.36f, 0.36f);
  plain.tm.SetTrans(Point3(1.0f, -2.0f, 3.0f));
  // Integers beside the values whose bits would read as an infinity or a NaN are not values.
  plain.seed = plain.animSample = plain.sourceIndex = -1;
  ASSERT_TRUE(IsFinite(plain));
  for (const auto& c : cases) {
    for (int place = 0; place < 15; ++place) {
      CandidateInstance instance = plain;
      if (place < 12)
        instance.tm[place / 3][place % 3] = c.value;
      else
        instance.color[place - 12] = c.value;
      EXPECT_EQ(IsFinite(instance), c.finite) << "value " << c.value << " in place " << place;
    }
  }
}

}  // namespace
}  // namespace verrandor

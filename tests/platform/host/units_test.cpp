// The scene's system unit and its length in other units.
#include "host/units.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/host_testing.h"

namespace {

// The scale is global state, so the test resets the host on entry to get the one-inch default and
// again at the end.
TEST(MasterScale, IsTheSystemUnitsLengthInTheUnitAsked) {
  host_testing::ResetHost();
  EXPECT_DOUBLE_EQ(GetMasterScale(UNITS_METERS), 0.0254) << "the system unit starts as one inch";
  EXPECT_DOUBLE_EQ(GetMasterScale(UNITS_INCHES), 1.0);

  // One unit is now 0.02 m, so a scale is 0.02 divided by the asked unit's metres: 0.02 / 0.3048
  // for feet. The types 7 and -1 expect a plain 1.0.
  ASSERT_TRUE(SetSystemUnit(UNITS_CENTIMETERS, 2.0));
  const struct {
    int type;
    double scale;
  } cases[] = {{UNITS_METERS, 0.02},          {UNITS_CENTIMETERS, 2.0},       {UNITS_MILLIMETERS, 20.0},
               {UNITS_INCHES, 0.02 / 0.0254}, {UNITS_FEET, 0.02 / 0.3048},   {UNITS_KILOMETERS, 0.00002},
               {UNITS_MILES, 0.02 / 1609.344}, {7, 1.0},                     {-1, 1.0}};
  for (const auto& c : cases) EXPECT_NEAR(GetMasterScale(c.type), c.scale, c.scale * 1e-12) << c.type;

  // Lengths that are no lengths, and unknown units, leave the unit as it is.
  EXPECT_FALSE(SetSystemUnit(UNITS_METERS, 0.0));
  EXPECT_FALSE(SetSystemUnit(UNITS_METERS, -1.0));
  EXPECT_FALSE(SetSystemUnit(UNITS_METERS, std::numeric_limits<double>::quiet_NaN()));
  // 1e306 km is 1e309 m, above the largest double, so a positive finite length can still be
  // refused.
  EXPECT_FALSE(SetSystemUnit(UNITS_KILOMETERS, 1e306));
  EXPECT_FALSE(SetSystemUnit(9, 1.0));
  EXPECT_DOUBLE_EQ(GetMasterScale(UNITS_METERS), 0.02);

  host_testing::ResetHost();
  EXPECT_DOUBLE_EQ(GetMasterScale(UNITS_METERS), 0.0254);
}

}  // namespace

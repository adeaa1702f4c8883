#pragma once
// The scene's system unit: how long one unit of the scene's coordinates is.
//
// Decision of this host: the system unit is one inch until the host program or a test sets
// another (host_testing::ResetHost sets it back to one inch).

// Unit types of GetMasterScale.
constexpr int UNITS_INCHES = 0;
constexpr int UNITS_FEET = 1;
constexpr int UNITS_MILES = 2;
constexpr int UNITS_MILLIMETERS = 3;
constexpr int UNITS_CENTIMETERS = 4;
constexpr int UNITS_METERS = 5;
constexpr int UNITS_KILOMETERS = 6;

// The length of one system unit in units of the given type (with the default system unit of
// one inch, GetMasterScale(UNITS_METERS) is 0.0254). An unknown type answers 1.0, the length
// in system units.
double GetMasterScale(int type);

// Host side: the system unit becomes `count` units of the type (e.g. UNITS_METERS, 1.0). A
// count that is not a positive finite number, or an unknown type, changes nothing and
// answers false.
bool SetSystemUnit(int type, double count);

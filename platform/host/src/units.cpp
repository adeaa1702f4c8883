/*
 * Converts lengths by way of metres: SetSystemUnit stores the length of one system unit, and
 * GetMasterScale divides it by that of the type asked for.
 */
#include "host/units.h"

#include <cmath>

namespace {

// The length of each unit type in metres.
double MetresOf(int type) {
  switch (type) {
    case UNITS_INCHES: return 0.0254;
    case UNITS_FEET: return 0.3048;
    case UNITS_MILES: return 1609.344;
    case UNITS_MILLIMETERS: return 0.001;
    case UNITS_CENTIMETERS: return 0.01;
    case UNITS_METERS: return 1.0;
    case UNITS_KILOMETERS: return 1000.0;
    default: return 0.0;
  }
}

double systemUnitMetres = 0.0254;  // one inch

}  // namespace

double GetMasterScale(int type) {
  const double metres = MetresOf(type);
  // With the default inch, centimetres give 0.0254 / 0.01 = 2.54; an unknown type gives 1.
  return metres > 0.0 ? systemUnitMetres / metres : 1.0;
}

bool SetSystemUnit(int type, double count) {
  const double metres = MetresOf(type);
  // A refused unit leaves the old one in place.
  if (metres <= 0.0 || !std::isfinite(count) || count <= 0.0 || !std::isfinite(count * metres)) return false;
  systemUnitMetres = count * metres;
  return true;
}

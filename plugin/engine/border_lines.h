#pragma once
// The border spline's lines in world space, as the distribution context hands them to the
// border region and the border field.
#include <vector>

#include "host/point3.h"

namespace verrandor {

struct BorderLine {
  std::vector<Point3> points;
  bool closed = false;
};

}  // namespace verrandor

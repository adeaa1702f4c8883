#include "scatter/scatter_icon.h"

#include "host/graphics_window.h"

namespace verrandor {

void DrawScatterIcon(GraphicsWindow* gw, float s) {
  // The outline as (across, up) pairs: two feet, two shoulders and the peak.
  const float outline[kIconPoints][2] = {{-s, -s},       {-0.5f * s, 0.0f}, {-s, 0.0f}, {0.0f, s},
                                         {s, 0.0f},      {0.5f * s, 0.0f},  {s, -s}};
  Point3 inXZ[kIconPoints], inYZ[kIconPoints];
  for (int i = 0; i < kIconPoints; ++i) {
    inXZ[i] = Point3(outline[i][0], 0.0f, outline[i][1]);
    inYZ[i] = Point3(0.0f, outline[i][0], outline[i][1]);
  }
  gw->polyline(kIconPoints, inXZ, nullptr, 0, nullptr);
  gw->polyline(kIconPoints, inYZ, nullptr, 0, nullptr);
}

}  // namespace verrandor

#pragma once
// The Points preview: each previewed instance as a cloud of points from its source's surface
// samples. The view shares one point budget among the instances by their projected size.
class ViewExp;

namespace verrandor {

class Verrandor;

// Points per unit of Preview_Point_Count in perspective and orthographic views, and at most
// per instance.
inline constexpr double kPerspectivePointUnit = 100000.0;
inline constexpr double kOrthographicPointUnit = 10000.0;
inline constexpr int kMaxPointsPerInstance = 100000;

// Draws the point clouds of the preview set as dot markers in world space, each point in its
// source's colour (the material's for the material id of the face it was sampled on, unless
// the wire colour is asked for) tinted by the instance, lightened when selected.
void DrawPreviewPoints(const Verrandor& object, ViewExp* vpt, bool selected);
// The same markers without colours, for a hit test.
void HitTestPreviewPoints(const Verrandor& object, ViewExp* vpt);

}  // namespace verrandor

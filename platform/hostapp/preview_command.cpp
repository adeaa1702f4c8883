/*
 * Turns the preview options into a viewport setup, a selection and a picture file. The parsers
 * check one option at a time and fill PreviewOptions; scene nodes are looked up only when a
 * command runs. SetView is the shared core: it looks through a named camera, or measures the
 * visible scene and frames it along an axis or in perspective. RunPreviewCommand selects nodes
 * first, then sets the view, redraws and writes the picture, in that order, while SetActiveView
 * stops after the view.
 */
#include "preview_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/scene_graph.h"
#include "host/viewexp.h"
#include "host/viewport_redraw.h"

namespace {

constexpr int kMinSide = 16, kMaxSide = 4096;
// How much room the framing leaves around the scene, and the field of view of the perspective
// view without a camera.
constexpr float kFrameMargin = 1.1f;
// 45 degrees across the window's width; FramePerspectiveView derives the vertical angle from it.
constexpr float kDefaultFov = std::numbers::pi_v<float> / 4;

// Both numbers must use up their whole part of the text: "800x600" passes, while "800x600x2",
// "x600" and "800 x600" fail. A number too large for an int fails through the error code. The
// options are written only once everything has passed, so a refused value leaves the earlier size
// in place.
bool ParseSize(const std::string& value, PreviewOptions& options, std::string& error) {
  const size_t x = value.find('x');
  int width = 0, height = 0;
  const char* begin = value.data();
  const char* end = begin + value.size();
  bool valid = x != std::string::npos;
  if (valid) {
    auto [widthEnd, widthError] = std::from_chars(begin, begin + x, width);
    auto [heightEnd, heightError] = std::from_chars(begin + x + 1, end, height);
    valid = widthError == std::errc() && widthEnd == begin + x && heightError == std::errc() &&
            heightEnd == end && width >= kMinSide && width <= kMaxSide && height >= kMinSide &&
            height <= kMaxSide;
  }
  if (!valid) {
    error = "--size takes WIDTHxHEIGHT in pixels, each from 16 to 4096, not '" + value + "'";
    return false;
  }
  options.width = width;
  options.height = height;
  return true;
}

// A plain view name clears the camera, so the last --view given wins. "perspective:" with nothing
// after it is refused, since an empty camera name means no camera elsewhere.
bool ParseView(const std::string& value, PreviewOptions& options, std::string& error) {
  const std::string prefix = "perspective:";
  if (value == "top" || value == "front" || value == "left" || value == "perspective") {
    options.view = value;
    options.camera.clear();
  } else if (value.compare(0, prefix.size(), prefix) == 0 && value.size() > prefix.size()) {
    options.view = "perspective";
    options.camera = value.substr(prefix.size());
  } else {
    error = "--view takes top, front, left, perspective or perspective:CAMERA, not '" + value + "'";
    return false;
  }
  return true;
}

INode* FindNode(const std::string& name, std::string& error) {
  INode* node = GetCOREInterface()->GetINodeByName(HostString(name).c_str());
  if (node == nullptr) error = "the scene has no node named '" + name + "'";
  return node;
}

// The world box around every node that shows, each object evaluated first.
Box3 SceneBox(ViewExp& view, TimeValue t) {
  Box3 scene;
  GetCOREInterface()->Scene().ForEachNode([&](INode* node) {
    Object* object = node->IsHidden() ? nullptr : node->EvalWorldState(t).obj;
    if (object == nullptr) return;
    object->ObjectValidity(t);
    Box3 box;
    object->GetWorldBoundBox(t, node, &view, box);
    scene += box;
  });
  // With nothing visible to measure, a flat 100 by 100 square around the origin is framed instead,
  // which keeps the sizes used below meaningful.
  if (scene.IsEmpty()) scene = Box3(Point3(-50, -50, 0), Point3(50, 50, 0));
  return scene;
}

// An axis view around the scene box: its extents across and up the window fit, with a margin.
void FrameAxisView(ViewExp& view, AxisView axis, const Box3& box, float aspect) {
  // The width must also leave enough height, so the vertical extent is converted by the aspect. At
  // 800x600 a top view of a box 100 wide and 200 deep needs 200 * 4/3 = 266.7 across, or 293.3
  // with the margin. The floor of 1 keeps a single point from giving a zero width.
  const Point3 size = box.Width();
  const float across = axis == AxisView::kLeft ? size.y : size.x;
  const float up = axis == AxisView::kTop ? size.y : size.z;
  const float width = std::max({across, up * aspect, 1.0f}) * kFrameMargin;
  // The view's eye stands back from the whole scene, so that rays cast through the window
  // (the brush's) meet everything in front of them; the picture does not change.
  view.SetAxisView(axis, box.Center(), width);
  // The direction can be asked for only after the axis is set, hence the two SetAxisView calls.
  // The box diagonal is at least twice the distance from the centre to a corner, and the extra
  // unit moves the eye even when the box is a point.
  const Point3 forward = view.MapScreenToWorldRay(0.0f, 0.0f).dir;
  view.SetAxisView(axis, box.Center() - forward * (Length(size) + 1.0f), width);
}

// A perspective view from the front right, above, that sees the scene box's bounding sphere.
void FramePerspectiveView(ViewExp& view, const Box3& box, float aspect) {
  // Points from the scene towards the eye and becomes the view matrix's third row. It must not be
  // vertical, or the cross product that gives the right axis would be zero.
  const Point3 back = Normalize(Point3(0.6f, -1.0f, 0.7f));
  const Point3 right = Normalize(CrossProd(Point3(0, 0, 1), back));
  const Point3 up = CrossProd(back, right);
  const float radius = std::max(0.5f * Length(box.Width()), 1.0f);
  const float verticalFov = 2.0f * std::atan(std::tan(0.5f * kDefaultFov) / aspect);
  // A sphere fits a cone when the distance is radius / sin(half angle), and the narrower of the
  // two angles decides. At 800x600 the vertical angle is about 34.5 degrees, so the eye stands
  // about 3.7 radii from the centre; in a window taller than wide the horizontal 45 degrees
  // decides.
  const float distance = kFrameMargin * radius / std::sin(0.5f * std::min(kDefaultFov, verticalFov));
  view.SetPerspectiveView(Matrix3(right, up, back, box.Center() + back * distance), kDefaultFov);
}

// A named camera takes precedence and needs no scene box. Otherwise the window's aspect enters the
// framing, and a view name that matches none of the tests falls through to top.
bool SetView(ViewExp& view, const PreviewOptions& options, TimeValue t, std::string& error) {
  view.SetWindowSize(options.width, options.height);
  if (!options.camera.empty()) {
    INode* camera = FindNode(options.camera, error);
    if (camera == nullptr) return false;
    if (!view.SetCameraView(camera, t)) {
      error = "node '" + options.camera + "' holds no camera";
      return false;
    }
    return true;
  }
  const Box3 box = SceneBox(view, t);
  const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
  if (options.view == "perspective") FramePerspectiveView(view, box, aspect);
  else if (options.view == "front") FrameAxisView(view, AxisView::kFront, box, aspect);
  else if (options.view == "left") FrameAxisView(view, AxisView::kLeft, box, aspect);
  else FrameAxisView(view, AxisView::kTop, box, aspect);
  return true;
}

}  // namespace

bool IsPreviewOption(const std::string& arg) {
  return arg == "--preview" || arg == "--view" || arg == "--size" || arg == "--select";
}

// Returns true without storing anything for an argument it does not know, so callers should ask
// IsPreviewOption first.
bool ParsePreviewOption(const std::string& arg, const std::string& value, PreviewOptions& options,
                        std::string& error) {
  if (arg == "--preview") options.file = value;
  else if (arg == "--select") options.select.push_back(value);
  else if (arg == "--view") return ParseView(value, options, error);
  else if (arg == "--size") return ParseSize(value, options, error);
  return true;
}

bool SetActiveView(const PreviewOptions& options, std::string& error) {
  Interface* core = GetCOREInterface();
  return SetView(core->GetActiveViewExp(), options, core->GetTime(), error);
}

bool RunPreviewCommand(const PreviewOptions& options, std::string& error) {
  Interface* core = GetCOREInterface();
  // A missing name stops the run, but nodes selected before it stay selected.
  for (const std::string& name : options.select) {
    INode* node = FindNode(name, error);
    if (node == nullptr) return false;
    core->SelectNode(node, 0);
  }
  // --select works without --preview; the selection is then the whole job and the view is left
  // alone.
  if (options.file.empty()) return true;

  const TimeValue t = core->GetTime();
  ViewExp& view = core->GetActiveViewExp();
  if (!SetView(view, options, t, error)) return false;
  // The redraw has to come between setting the view and writing the picture, which is taken from
  // the view's graphics window.
  RedrawViewport(view, t);
  if (!view.getGW()->WritePicture(options.file, error)) {
    error = "--preview: " + options.file + ": " + error;
    return false;
  }
  std::printf("Preview: %s (%d x %d, %s view%s%s)\n", options.file.c_str(), options.width,
              options.height, options.view.c_str(), options.camera.empty() ? "" : " through ",
              options.camera.c_str());
  return true;
}

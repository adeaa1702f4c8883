/*
 * Turns the sub-object options of a command line into steps and later plays them on the host as
 * simulated clicks, drags and key presses. ParseSubObjectOption checks each option's value and
 * appends a SubObjectStep; RunSubObjectSteps hands the steps in order to RunStep, which indexes
 * step.values without a size check and so relies on the counts the parser enforced. The open
 * panel, the sub-object level and the selection live in the host between steps, which is why an
 * enter step has to come before the others.
 */
#include "subobject_command.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/object.h"
#include "host/sub_object_driver.h"

const char* kSubObjectUsage =
    "  --subobject OBJECT  open OBJECT's object in the modify panel at its sub-object level 1\n"
    "  --click X,Y       click the viewport's pixel (creation view: x along world X, y along -Y,\n"
    "                    one pixel a unit): the sub-object hit first becomes the selection\n"
    "  --region X0,Y0,X1,Y1  drag a crossing region over the pixels: the sub-objects it touches\n"
    "                    become the selection\n"
    "  --select-all      select every sub-object\n"
    "  --move DX,DY,DZ   drag the move tool over the selected sub-objects by the world offset\n"
    "  --rotate AX,AY,AZ drag the rotate tool by the angles (degrees about X, then Y, then Z),\n"
    "                    each sub-object about its own axes\n"
    "  --scale S         drag the uniform scale tool by the factor, each sub-object about its own axes\n"
    "  --clone-move DX,DY,DZ  shift-drag the move tool: the copies move, the originals stay\n"
    "  --delete          press Delete (the sub-object options run in the order given, after the\n"
    "                    ui options and before --save; each drag is four mouse steps)\n";

namespace {

// A drag is passed on as this many running totals from its start, not as increments, so the last
// entry is the full amount.
constexpr int kDragSteps = 4;

// Splits at commas and demands exactly count numbers, each consumed whole: "1,2 " fails on the
// blank, and from_chars takes no leading blank or plus sign. After a failure out may hold the
// numbers read so far.
bool ParseNumbers(const std::string& text, size_t count, std::vector<float>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    float value = 0.0f;
    const char* end = item.data() + item.size();
    auto [ptr, ec] = std::from_chars(item.data(), end, value);
    // from_chars also reads "inf" and "nan", hence the separate test for finite values. The size
    // limit keeps the later casts of pixel positions within int.
    if (item.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || std::fabs(value) > 1e6f)
      return false;
    out.push_back(value);
    // Ending on the missing comma, not on the end of the text, makes "1,2," yield an empty third
    // item, which is then refused.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out.size() == count;
}

// Needs three values in v.
Point3 Fraction(const std::vector<float>& v, float f) { return Point3(v[0] * f, v[1] * f, v[2] * f); }

std::string Triple(const std::vector<float>& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", v[0], v[1], v[2]);
  return text;
}

// Selects the node, opens its object in the modify panel and asks for level 1. The panel opened
// here is closed again when the object turns out to have no such level.
bool Enter(const SubObjectStep& step, FILE* out, std::string& error) {
  Interface* core = GetCOREInterface();
  INode* node = core->GetINodeByName(HostString(step.object).c_str());
  if (node == nullptr || node->GetObjectRef() == nullptr) {
    error = "--subobject: no node named '" + step.object + "' with an object";
    return false;
  }
  core->SelectNode(node);
  host_testing::OpenModifyPanel(node->GetObjectRef());
  core->SetSubObjectLevel(1);
  // The level is read back because SetSubObjectLevel's own outcome is not looked at; the object
  // must also report at least one sub-object type.
  if (core->GetSubObjectLevel() != 1 || node->GetObjectRef()->NumSubObjTypes() < 1) {
    host_testing::CloseModifyPanel();
    error = "--subobject: the object of '" + step.object + "' has no sub-object level";
    return false;
  }
  std::fprintf(out, "Sub-object level 1 of %s\n", step.object.c_str());
  return true;
}

// Only kEnter and kDelete can fail. A click or region that hits nothing still succeeds and prints
// 0.
bool RunStep(const SubObjectStep& step, FILE* out, std::string& error) {
  const std::vector<float>& v = step.values;
  switch (step.kind) {
    case SubObjectStep::kEnter:
      return Enter(step, out, error);
    case SubObjectStep::kClick: {
      // The casts drop the fraction toward zero, so 10.7 clicks pixel 10, while the printed line
      // shows the number as given.
      const int hits = host_testing::ClickSubObjects(IPoint2(static_cast<int>(v[0]), static_cast<int>(v[1])));
      std::fprintf(out, "Click at %g,%g: %d sub-object(s) hit\n", v[0], v[1], hits);
      return true;
    }
    case SubObjectStep::kRegion: {
      const int hits = host_testing::RegionSubObjects(IPoint2(static_cast<int>(v[0]), static_cast<int>(v[1])),
                                                      IPoint2(static_cast<int>(v[2]), static_cast<int>(v[3])));
      std::fprintf(out, "Region %g,%g to %g,%g: %d sub-object(s) hit\n", v[0], v[1], v[2], v[3], hits);
      return true;
    }
    case SubObjectStep::kSelectAll:
      host_testing::SelectAllSubObjects();
      std::fputs("Selected every sub-object\n", out);
      return true;
    case SubObjectStep::kMove:
    case SubObjectStep::kCloneMove: {
      std::vector<Point3> totals;
      // For --move 4,0,8 the totals are (1, 0, 2), (2, 0, 4), (3, 0, 6) and (4, 0, 8). The cast to
      // float keeps k / kDragSteps from being an integer division, which would give 0 for the
      // first three steps.
      for (int k = 1; k <= kDragSteps; ++k) totals.push_back(Fraction(v, static_cast<float>(k) / kDragSteps));
      host_testing::DragMoveSubObjects(totals, {.clone = step.kind == SubObjectStep::kCloneMove});
      std::fprintf(out, "%s the selected sub-objects by %s\n", step.kind == SubObjectStep::kMove ? "Moved" : "Copied and moved",
                   Triple(v).c_str());
      return true;
    }
    case SubObjectStep::kRotate: {
      // The local centre makes each sub-object turn about its own axes. It is set back to the
      // pivot after the drag, so the next steps do not inherit it.
      host_testing::SetTransformCenter(host_testing::TransformCenter::kLocal);
      const float radians = std::numbers::pi_v<float> / 180.0f;
      std::vector<Quat> totals;
      for (int k = 1; k <= kDragSteps; ++k) {
        // The angles are scaled first and then converted, so every total is an Euler rotation of
        // its own: 90 degrees about Z gives 22.5, 45, 67.5 and 90.
        const Point3 a = Fraction(v, radians * static_cast<float>(k) / kDragSteps);
        totals.push_back(EulerToQuat(a.x, a.y, a.z));
      }
      host_testing::DragRotateSubObjects(totals);
      host_testing::SetTransformCenter(host_testing::TransformCenter::kPivot);
      std::fprintf(out, "Rotated the selected sub-objects by %s degrees\n", Triple(v).c_str());
      return true;
    }
    case SubObjectStep::kScale: {
      host_testing::SetTransformCenter(host_testing::TransformCenter::kLocal);
      std::vector<Point3> totals;
      for (int k = 1; k <= kDragSteps; ++k) {
        // Goes evenly from 1 to the factor: 3 gives 1.5, 2, 2.5 and 3, and 0.5 gives 0.875, 0.75,
        // 0.625 and 0.5. A factor above 0 keeps each total above 0.
        const float s = 1.0f + (v[0] - 1.0f) * static_cast<float>(k) / kDragSteps;
        totals.push_back(Point3(s, s, s));
      }
      host_testing::DragScaleSubObjects(totals);
      host_testing::SetTransformCenter(host_testing::TransformCenter::kPivot);
      std::fprintf(out, "Scaled the selected sub-objects by %g\n", v[0]);
      return true;
    }
    case SubObjectStep::kDelete:
      if (!host_testing::PressDeleteKey()) {
        error = "--delete: nothing takes the Delete key (give --subobject first)";
        return false;
      }
      std::fputs("Deleted the selected sub-objects\n", out);
      return true;
  }
  return true;
}

}  // namespace

// A true result covers a recognised option with a bad value too, so the caller has to look at
// error as well. A step is appended only when all checks pass, and i then rests on the last
// argument used.
bool ParseSubObjectOption(const std::vector<std::string>& args, size_t& i, std::vector<SubObjectStep>& steps,
                          std::string& error) {
  struct Shape {
    const char* name;
    SubObjectStep::Kind kind;
    int numbers;  // -1: an object's node; 0: no value
    const char* form;
  };
  static const Shape shapes[] = {
      {"--subobject", SubObjectStep::kEnter, -1, "an object's node"}, {"--click", SubObjectStep::kClick, 2, "X,Y"},
      {"--region", SubObjectStep::kRegion, 4, "X0,Y0,X1,Y1"},           {"--select-all", SubObjectStep::kSelectAll, 0, ""},
      {"--move", SubObjectStep::kMove, 3, "DX,DY,DZ"},                  {"--rotate", SubObjectStep::kRotate, 3, "AX,AY,AZ"},
      {"--scale", SubObjectStep::kScale, 1, "S"},                       {"--clone-move", SubObjectStep::kCloneMove, 3, "DX,DY,DZ"},
      {"--delete", SubObjectStep::kDelete, 0, ""}};
  for (const Shape& shape : shapes) {
    if (args[i] != shape.name) continue;
    SubObjectStep step;
    step.kind = shape.kind;
    if (shape.numbers != 0) {
      // The value is not tested for leading dashes, so negative offsets such as --move -5,0,0 get
      // through.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = std::string(shape.name) + " needs " + shape.form;
        return true;
      }
      const std::string& value = args[++i];
      if (shape.numbers < 0) {
        step.object = value;
      } else if (!ParseNumbers(value, static_cast<size_t>(shape.numbers), step.values)) {
        error = std::string(shape.name) + " takes " + shape.form + " (numbers up to 1000000 in size), not '" + value + "'";
        return true;
      }
    }
    // values[0] exists here because ParseNumbers insisted on one number, and args[i] is already
    // the value, since i moved on above.
    if (shape.kind == SubObjectStep::kScale && !(step.values[0] > 0.0f)) {
      error = "--scale takes a factor above 0, not '" + args[i] + "'";
      return true;
    }
    if (shape.kind != SubObjectStep::kEnter) {
      bool entered = false;
      // One enter step anywhere earlier in the list is enough; it need not come directly before.
      for (const SubObjectStep& earlier : steps) entered = entered || earlier.kind == SubObjectStep::kEnter;
      if (!entered) {
        error = std::string(shape.name) + " needs --subobject OBJECT before it";
        return true;
      }
    }
    steps.push_back(step);
    return true;
  }
  return false;
}

// Stops at the first failed step, and nothing here takes back what earlier steps changed. The
// panel is closed after a failure as well, and also for an empty list, which succeeds.
bool RunSubObjectSteps(const std::vector<SubObjectStep>& steps, FILE* out, std::string& error) {
  bool ok = true;
  for (const SubObjectStep& step : steps) {
    ok = RunStep(step, out, error);
    if (!ok) break;
  }
  host_testing::CloseModifyPanel();
  return ok;
}

/*
 * Parses the options that work an object's rollouts and runs them as simulated clicks, typing,
 * drops and brush strokes. ParseUiOption turns arguments into UiStep entries and checks what it
 * can before anything runs; RunUiSteps passes each entry to its handler and stops at the first
 * failure. Handlers that work on an object open it afresh through a local EditedObject, so no
 * control handle is carried from one step to the next. What lasts between steps is the host's own
 * state: the scene, the undo and redo lists in theHold and the current command mode.
 */
#include "ui_command.h"

#include <charconv>
#include <sstream>

#include "edited_object.h"
#include "host/host_files.h"
#include "host/texmap.h"
#include "json_nesting.h"
#include "param_values.h"
#include "scene_json.h"
#include "host/custcont.h"
#include "host/hold.h"
#include "host/interface.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/png_image.h"
#include "host/printable_text.h"
#include "host/rollup_window.h"
#include "host/command_mode.h"
#include "host/mouse_driver.h"
#include "host/mstr.h"
#include "painted_instances_json.h"
#include "pick_command.h"
#include "win/win_testing.h"

const char* kUiUsage =
    "  --ui OBJECT FILE.png  open OBJECT's rollouts and draw the whole command panel into a PNG\n"
    "                    file: each rollout's title bar (- open, + closed) and the open ones'\n"
    "                    controls under it\n"
    "  --ui-rows OBJECT R,R...  select these rows (from 0) of OBJECT's source list, as clicks do\n"
    "  --ui-set OBJECT ID VALUE  type VALUE into the edit ID of OBJECT's rollouts and press Enter\n"
    "  --ui-press OBJECT ID  click the button or check box ID of OBJECT's rollouts\n"
    "  --ui-drop OBJECT ID MAP.json  drag the texture map that MAP.json describes (as a scene's\n"
    "                    parameters give one: {\"class\": ..., \"params\": ...}) onto the button ID\n"
    "  --ui-pick OBJECT ID NODE  click the pick button ID of OBJECT's rollouts, then NODE in the\n"
    "                    viewport\n"
    "  --paint OBJECT --stroke \"X,Y X,Y ...\"  press OBJECT's Paint button and drag the brush along\n"
    "                    the window pixels (from the top left) of the --view viewport (top,\n"
    "                    --size or 800x600, framing the scene), then print its instance counts\n"
    "  --erase OBJECT --stroke \"X,Y X,Y ...\"  the same with its Erase button\n"
    "  --undo N, --redo N  undo or redo N steps (the ui options run in the order given, after\n"
    "                    --pick, --collapse and --generate and before --save)\n";

namespace {
constexpr int kRowHeight = 15;  // the lists' rows, in pixels

// Accepts text only when all of it is one decimal integer from low to high, both included. Empty
// text, a leading blank or plus sign and a number too large for int fail. An integer outside the
// range is still stored in value, so use value only after a true result.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Finds a control of the opened rollouts from an id given as text. A null result comes with error
// set and prefixed by the option's name, so handlers can simply return false.
HWND Control(const EditedObject& edited, const std::string& idText, const std::string& option, std::string& error) {
  int id = 0;
  if (!ParseInt(idText, 1, 65535, id)) {
    error = option + ": '" + idText + "' is no control id";
    return nullptr;
  }
  const HWND control = edited.Control(id);
  if (control == nullptr) error = option + ": the rollout has no control " + idText;
  return control;
}

// The whole command panel with the object's rollouts open, as an artist sees it, and a line
// per panel: "-" for an open one, "+" for a closed one, and its title.
bool Draw(const UiStep& step, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(step.object, error)) return false;
  // Lets the queued window messages run before the panel is captured.
  win_testing::PumpMessages();
  const win_testing::WindowImage panel = host_testing::DrawCommandPanel();
  if (panel.width == 0 || panel.height == 0) {
    error = "no rollout of the object of '" + step.object + "' has a window to draw";
    return false;
  }
  if (!WritePngFile(step.values[0], panel.width, panel.height, panel.rgb.data(), error)) {
    error = step.values[0] + ": " + error;
    return false;
  }
  IRollupWindow* rollup = GetCOREInterface()->GetCommandPanelRollup();
  std::fprintf(out, "Command panel of %s (%d rollouts, %d x %d pixels) written to %s\n", step.object.c_str(),
               rollup->GetNumPanels(), panel.width, panel.height, step.values[0].c_str());
  // Closed rollouts are part of the panel count too, so they are listed with their titles even
  // though their controls are not drawn.
  for (int i = 0; i < rollup->GetNumPanels(); ++i)
    std::fprintf(out, "  %c %s\n", rollup->IsPanelOpen(i) ? '-' : '+', PrintableText(rollup->GetPanelTitle(i)).c_str());
  return true;
}

// The whole list is read before the first click, so a bad item leaves the selection as it was.
// "1,,2" fails on its empty item, while a comma at the very end adds no item and passes.
bool SelectRows(const UiStep& step, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(step.object, error)) return false;
  std::vector<int> rows;
  std::stringstream list(step.values[0]);
  for (std::string item; std::getline(list, item, ',');) {
    int row = 0;
    if (!ParseInt(item, 0, 199, row)) {
      error = "--ui-rows: '" + item + "' is no row (0 to 199)";
      return false;
    }
    rows.push_back(row);
  }
  // The click heights below count from row 0 at the top of the list, which calls for a scroll
  // position of 0.
  SetScrollPos(edited.List(), SB_VERT, 0, TRUE);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The first click goes without Ctrl and so starts a new selection; the later ones hold Ctrl to
    // extend it.
    win_testing::SetKeyDown(VK_CONTROL, i > 0);
    // Aims at the middle of the row: row 3 is clicked at y = 3 * 15 + 7 = 52.
    win_testing::ClickWindow(edited.List(), 4, rows[i] * kRowHeight + kRowHeight / 2);
  }
  // Ctrl is still down after a list of two or more rows and would otherwise affect the clicks of
  // later steps.
  win_testing::ReleaseAllKeys();
  std::fprintf(out, "Selected rows %s of %s\n", step.values[0].c_str(), step.object.c_str());
  return true;
}

// Reads the edit's text back after Enter, so the printed line sets what was typed beside what the
// control shows for it.
bool SetValue(const UiStep& step, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(step.object, error)) return false;
  const HWND edit = Control(edited, step.values[0], "--ui-set", error);
  if (edit == nullptr) return false;
  if (!host_testing::TypeInCustEdit(edit, step.values[1], true)) {
    error = "--ui-set: control " + step.values[0] + " is no enabled edit";
    return false;
  }
  // Starts as zeros, so it prints as empty text if GetWindowText stores nothing; a longer text is
  // cut to 127 characters.
  char shown[128] = {};
  GetWindowText(edit, shown, sizeof shown);
  std::fprintf(out, "Typed '%s' into %s of %s and pressed Enter; it shows '%s'\n%s", step.values[1].c_str(),
               step.values[0].c_str(), step.object.c_str(), shown, edited.DescribeRows().c_str());
  return true;
}

// The rows are described after the click, so the output shows the list as the button left it.
bool Press(const UiStep& step, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(step.object, error)) return false;
  const HWND control = Control(edited, step.values[0], "--ui-press", error);
  if (control == nullptr) return false;
  if (!win_testing::ClickWindow(control, 2, 2)) {
    error = "--ui-press: control " + step.values[0] + " is disabled";
    return false;
  }
  std::fprintf(out, "Pressed %s of %s\n%s", step.values[0].c_str(), step.object.c_str(), edited.DescribeRows().c_str());
  return true;
}

// The map a small JSON file describes; null with the reason when it cannot be read or made.
Texmap* ReadMap(const std::string& path, std::string& error) {
  std::string text, reason;
  if (!ReadRegularFile(path, kMaxSceneDescriptionBytes, text, reason)) {
    error = path + ": " + reason;
    return nullptr;
  }
  JsonPlace place;
  // Depth is measured on the raw text, so a file nested beyond 16 levels is turned down before a
  // tree is built from it.
  if (FindNestingBeyond(text, 16, place)) {
    error = path + ": nested too deeply";
    return nullptr;
  }
  // JSON and scene faults thrown in this block become an error text and a null result, which
  // leaves DropMap a single failure path to handle.
  try {
    const Json description = Json::parse(text);
    if (!description.is_object()) throw SceneError(path, "expects {\"class\": ...}, got " + Describe(description));
    ReferenceTarget* made = CreateFromDescription(description, TEXMAP_CLASS_ID, path);
    // The cast decides whether the object really is a Texmap. One that is not gets deleted here,
    // because the caller receives only null and could not free it. A map that is returned becomes
    // the caller's to release.
    if (auto* map = dynamic_cast<Texmap*>(made)) return map;
    if (made != nullptr) made->DeleteThis();
    error = path + ": not a texture map";
  } catch (const Json::exception& e) {
    error = path + ": not valid JSON";
  } catch (const SceneError& e) {
    error = e.what();
  }
  return nullptr;
}

bool DropMap(const UiStep& step, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(step.object, error)) return false;
  const HWND button = Control(edited, step.values[0], "--ui-drop", error);
  if (button == nullptr) return false;
  // Read only after the button has been found, so a wrong id leaves no map to clean up.
  Texmap* map = ReadMap(step.values[1], error);
  if (map == nullptr) {
    error = "--ui-drop: " + error;
    return false;
  }
  const bool dropped = host_testing::DropOnCustButton(button, map, TEXMAP_CLASS_ID);
  // Once the drop is over, the map lives on only if something refers to it. This comes before the
  // test of dropped so that a refused map is freed as well; map may be gone from here on and must
  // not be used again.
  if (map->NumDependents() == 0) map->DeleteThis();
  if (!dropped) {
    error = "--ui-drop: control " + step.values[0] + " takes no dropped map";
    return false;
  }
  char shown[128] = {};
  GetWindowText(button, shown, sizeof shown);
  std::fprintf(out, "Dropped %s on %s of %s; it shows '%s'\n%s", step.values[1].c_str(), step.values[0].c_str(),
               step.object.c_str(), shown, edited.DescribeRows().c_str());
  return true;
}

// A pick button's click, then a click over the node in the viewport; a click that picks
// nothing is reported and the mode ended with a right click.
bool PickWithButton(const UiStep& step, FILE* out, std::string& error) {
  Interface* core = GetCOREInterface();
  EditedObject edited;
  if (!edited.Open(step.object, error)) return false;
  const HWND button = Control(edited, step.values[0], "--ui-pick", error);
  if (button == nullptr) return false;
  // Looked up before the button is clicked, so an unknown name starts no pick mode.
  INode* node = core->GetINodeByName(HostString(step.values[1]).c_str());
  if (node == nullptr) {
    error = "--ui-pick: the scene has no node named '" + step.values[1] + "'";
    return false;
  }
  // Clears a pick mode left from before; otherwise the test after the click could take it for one
  // started by this button.
  core->ClearPickMode();
  if (!win_testing::ClickWindow(button, 1, 1)) {
    error = "--ui-pick: control " + step.values[0] + " is disabled";
    return false;
  }
  // A successful click shows only that the control is enabled; a current pick mode shows that it
  // is a pick button.
  if (core->GetCurPickMode() == nullptr) {
    error = "--ui-pick: control " + step.values[0] + " starts no pick mode";
    return false;
  }
  IPoint2 point;
  // Without a screen point over the node no click is sent, and the step counts as a miss.
  const bool hit = ScreenPointOver(node, point) && host_testing::ClickViewport(point);
  const std::string name = PrintableText(step.values[1]);
  // A miss is no failure: the step still returns true and the following steps run.
  if (!hit) std::fprintf(out, "Click over %s picked nothing: the button takes no such node there\n", name.c_str());
  // The mode may have ended with the pick, so the right click is sent only while one is current.
  // Leaving it on would let it receive the viewport clicks of later steps.
  if (core->GetCurPickMode() != nullptr) host_testing::RightClickViewport();
  char shown[128] = {};
  GetWindowText(button, shown, sizeof shown);
  std::fprintf(out, "Picked with %s of %s; it shows '%s'\n", step.values[0].c_str(), step.object.c_str(),
               PrintableText(shown).c_str());
  return true;
}

// The command modes of the paint object's Paint and Erase buttons.
constexpr int kPaintButtonId = 1196, kEraseButtonId = 1197;
// Stroke compares these with the ID() of the mode that the button started.
constexpr int kPaintModeId = 92213, kEraseModeId = 92214;
// ParseStroke's messages spell out both limits as text, so change them together with these
// constants.
constexpr int kMaxStrokePoints = 100000;
constexpr int kMaxStrokeCoordinate = 100000;

// "X,Y X,Y ...": whole window pixels, at least one point.
bool ParseStroke(const std::string& text, std::vector<IPoint2>& points, std::string& error) {
  // Reading with >> splits at any run of white space, so extra blanks between points make no
  // difference. A blank after a comma does: "1, 2" becomes "1," and "2", and the first fails.
  std::stringstream list(text);
  for (std::string item; list >> item;) {
    const size_t comma = item.find(',');
    int x = 0, y = 0;
    // Splits at the first comma, so "10,20,30" fails because "20,30" is no integer. Negative
    // pixels are allowed, which lets a stroke start or end outside the window.
    if (comma == std::string::npos || !ParseInt(item.substr(0, comma), -kMaxStrokeCoordinate, kMaxStrokeCoordinate, x) ||
        !ParseInt(item.substr(comma + 1), -kMaxStrokeCoordinate, kMaxStrokeCoordinate, y)) {
      error = "--stroke: '" + PrintableText(item) + "' is no point X,Y (whole pixels from -100000 to 100000)";
      return false;
    }
    // Tested before the point is added, so exactly 100000 points pass.
    if (points.size() >= static_cast<size_t>(kMaxStrokePoints)) {
      error = "--stroke: more than 100000 points";
      return false;
    }
    points.push_back({x, y});
  }
  // Empty text or text of blanks alone gives no items and ends up here.
  if (points.empty()) {
    error = "--stroke needs at least one point X,Y";
    return false;
  }
  return true;
}

// Presses the object's Paint or Erase button, drags the brush along the stroke in the active
// viewport, then ends the mode with the same button; prints the object's instances.
bool Stroke(const UiStep& step, const PreviewOptions& view, FILE* out, std::string& error) {
  const bool paint = step.kind == UiStep::kPaint;
  const std::string option = paint ? "--paint" : "--erase";
  std::vector<IPoint2> points;
  // The step keeps only the text of the stroke, so it is parsed again here; ParseUiOption used its
  // points just as a check.
  if (!ParseStroke(step.values[0], points, error)) return false;
  Interface* core = GetCOREInterface();
  EditedObject edited;
  if (!edited.Open(step.object, error)) return false;
  const HWND button = edited.Control(paint ? kPaintButtonId : kEraseButtonId);
  if (button == nullptr) {
    error = option + ": the object of '" + PrintableText(step.object) + "' has no " + (paint ? "Paint" : "Erase") + " button";
    return false;
  }
  // The view is set before the button is pressed, because the brush is then dragged in the window
  // of the active view.
  if (!SetActiveView(view, error)) return false;
  // With no command mode left over, the mode found after the click is the one the button started.
  // It also matters because the button toggles: if its brush were already on, the click would
  // switch it off.
  core->SetCommandMode(nullptr);
  win_testing::ClickWindow(button, 1, 1);
  CommandMode* mode = core->GetCommandMode();
  if (mode == nullptr || mode->ID() != (paint ? kPaintModeId : kEraseModeId)) {
    error = option + ": the button of '" + PrintableText(step.object) + "' starts no brush mode";
    return false;
  }
  host_testing::MouseDriver mouse(core->GetActiveViewExp().GetHWnd());
  mouse.Drag(points);
  // The button is clicked again only while its brush is still the current mode, since a click
  // after the mode has ended would start it anew. The call below then clears whatever mode
  // remains.
  if (core->GetCommandMode() == mode) win_testing::ClickWindow(button, 1, 1);
  core->SetCommandMode(nullptr);
  INode* node = core->GetINodeByName(HostString(step.object).c_str());
  int visible = 0, hidden = 0;
  CountPaintedInstances(node != nullptr ? node->GetObjectRef() : nullptr, visible, hidden);
  std::fprintf(out, "%s a stroke of %zu points on %s: %d instances (%d visible, %d hidden)\n", paint ? "Painted" : "Erased",
               points.size(), PrintableText(step.object).c_str(), visible + hidden, visible, hidden);
  return true;
}

// The instances of every paint object of the scene, as a stroke prints them.
void PrintPainterCounts(INode* node, FILE* out) {
  // Goes through the tree depth first and reports the nodes below the given one, not that node
  // itself, which suits a start at the root. Children are visited whatever their parent holds.
  for (int i = 0; i < node->NumberOfChildren(); ++i) {
    INode* child = node->GetChildNode(i);
    Object* object = child->GetObjectRef();
    MSTR className;
    // Without an object the class name stays empty, so the comparison below fails and nothing is
    // counted for the node.
    if (object != nullptr) object->GetClassName(className);
    int visible = 0, hidden = 0;
    if (className == _M("VerrandorPainter") && CountPaintedInstances(object, visible, hidden))
      std::fprintf(out, "  %s: %d instances (%d visible, %d hidden)\n", PrintableText(child->GetName()).c_str(),
                   visible + hidden, visible, hidden);
    PrintPainterCounts(child, out);
  }
}

// Running out of steps is printed and not treated as an error: --undo 5 with two steps to undo
// prints two "Undid" lines and then "Nothing more to undo".
void UndoRedo(const UiStep& step, FILE* out) {
  int count = 0;
  // The result can be ignored because ParseUiOption lets through only counts from 1 to 1000.
  ParseInt(step.values[0], 0, 1000000, count);
  int done = 0;
  for (; done < count; ++done) {
    // The name has to be fetched before the call, since undoing or redoing takes that entry off
    // its list. The count is tested first so that an empty list is not asked for a name.
    const std::string name = step.kind == UiStep::kUndo ? (theHold.UndoCount() ? Utf8String(theHold.UndoName(0)) : "")
                                                        : (theHold.RedoCount() ? Utf8String(theHold.RedoName(0)) : "");
    if (!(step.kind == UiStep::kUndo ? theHold.Undo() : theHold.Redo())) break;
    std::fprintf(out, "%s \"%s\"\n", step.kind == UiStep::kUndo ? "Undid" : "Redid", name.c_str());
  }
  if (done < count) std::fprintf(out, "Nothing more to %s\n", step.kind == UiStep::kUndo ? "undo" : "redo");
  // Covers the whole scene, as the steps undone or redone need not belong to one particular
  // object.
  PrintPainterCounts(GetCOREInterface()->GetRootNode(), out);
}
}  // namespace

// True means that args[i] is one of these options, whether good or bad; error tells the two apart.
// A step is added and i is moved only when every check passes, and i then rests on the last
// argument used.
bool ParseUiOption(const std::vector<std::string>& args, size_t& i, std::vector<UiStep>& steps, std::string& error) {
  struct Shape {
    const char* name;
    UiStep::Kind kind;
    int values;  // after the object (or all, for undo and redo)
    bool object;
  };
  static const Shape shapes[] = {{"--ui", UiStep::kDraw, 1, true},        {"--ui-rows", UiStep::kRows, 1, true},
                                 {"--ui-set", UiStep::kSet, 2, true},     {"--ui-press", UiStep::kPress, 1, true},
                                 {"--ui-drop", UiStep::kDrop, 2, true},    {"--ui-pick", UiStep::kPick, 2, true},
                                 {"--undo", UiStep::kUndo, 1, false},     {"--redo", UiStep::kRedo, 1, false}};
  // Handled apart from the table because the word --stroke stands between the object and the
  // value: the object is at i + 1, --stroke at i + 2 and the points at i + 3.
  if (args[i] == "--paint" || args[i] == "--erase") {
    const std::string name = args[i];
    if (i + 3 >= args.size() || args[i + 2] != "--stroke") {
      error = name + " needs an object's node and --stroke \"X,Y X,Y ...\"";
      return true;
    }
    UiStep step;
    step.kind = name == "--paint" ? UiStep::kPaint : UiStep::kErase;
    step.object = args[i + 1];
    step.values.push_back(args[i + 3]);
    std::vector<IPoint2> points;
    if (step.object.empty()) {
      error = "an empty argument after " + name;
      return true;
    }
    // Checks the points now, so that a malformed stroke is reported before any step has run.
    if (!ParseStroke(step.values[0], points, error)) return true;
    steps.push_back(step);
    i += 3;
    return true;
  }
  // A --stroke that belongs to a brush option is skipped by the i += 3 above, so one met here
  // stands on its own.
  if (args[i] == "--stroke") {
    error = "--stroke goes after --paint OBJECT or --erase OBJECT";
    return true;
  }
  for (const Shape& shape : shapes) {
    if (args[i] != shape.name) continue;
    // The number of arguments after the option: --ui-set takes an object and two values, so i + 3
    // must still be a valid index.
    const size_t wanted = static_cast<size_t>(shape.values) + (shape.object ? 1 : 0);
    if (i + wanted >= args.size()) {
      error = std::string(shape.name) + " needs " + (shape.object ? "an object's node and " : "") +
              std::to_string(shape.values) + " value(s)";
      return true;
    }
    UiStep step;
    step.kind = shape.kind;
    size_t next = i + 1;
    if (shape.object) step.object = args[next++];
    for (int v = 0; v < shape.values; ++v) step.values.push_back(args[next++]);
    for (const std::string& value : step.values)
      if (value.empty()) {
        error = std::string("an empty argument after ") + shape.name;
        return true;
      }
    int count = 0;
    if ((shape.kind == UiStep::kUndo || shape.kind == UiStep::kRedo) && !ParseInt(step.values[0], 1, 1000, count)) {
      error = std::string(shape.name) + " takes a count from 1 to 1000, not '" + step.values[0] + "'";
      return true;
    }
    steps.push_back(step);
    // next is one past the last value. For --ui-set at index 2 it ends at 6, so i becomes 5, the
    // index of VALUE.
    i = next - 1;
    return true;
  }
  return false;
}

// Steps finished before a failure keep their effect. The view matters to the brush strokes alone.
bool RunUiSteps(const std::vector<UiStep>& steps, FILE* out, std::string& error, const PreviewOptions& view) {
  for (const UiStep& step : steps) {
    // Undo and redo leave this true, as they have no way to fail.
    bool ok = true;
    switch (step.kind) {
      case UiStep::kDraw: ok = Draw(step, out, error); break;
      case UiStep::kRows: ok = SelectRows(step, out, error); break;
      case UiStep::kSet: ok = SetValue(step, out, error); break;
      case UiStep::kPress: ok = Press(step, out, error); break;
      case UiStep::kDrop: ok = DropMap(step, out, error); break;
      case UiStep::kPick: ok = PickWithButton(step, out, error); break;
      case UiStep::kUndo:
      case UiStep::kRedo: UndoRedo(step, out); break;
      case UiStep::kPaint:
      case UiStep::kErase: ok = Stroke(step, view, out, error); break;
    }
    if (!ok) return false;
  }
  return true;
}

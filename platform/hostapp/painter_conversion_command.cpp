/*
 * Converts the named nodes one after another by opening each object for editing and sending its
 * button's click message. Each entry is checked just before its own conversion, so a fault in a
 * later entry leaves the earlier nodes converted.
 */
#include "painter_conversion_command.h"

#include "edited_object.h"
#include "win/windows.h"

namespace {
constexpr WORD kConvertToPainterButton = 1188;  // in the scatter object's Base Param rollout

void PressConvertToPainter(const std::string& nodeName, const std::string& where) {
  // Has to live until the click is handled; SendMessage returns only after the window procedure
  // has run.
  EditedObject edited;
  std::string error;
  if (!edited.Open(nodeName, error)) throw SceneError(where, error);
  HWND button = edited.Control(kConvertToPainterButton);
  if (button == nullptr) throw SceneError(where, "the object of \"" + nodeName + "\" has no \"Convert to VerrandorPainter\" button");
  // What the button does when clicked: it tells its rollout.
  SendMessage(GetParent(button), WM_COMMAND, MAKEWPARAM(kConvertToPainterButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}
}  // namespace

void ConvertScattersToPainters(const Json& names, const std::string& where) {
  if (!names.is_array()) throw SceneError(where, "expects a list of node names, got " + Describe(names));
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!names[i].is_string()) throw SceneError(at, "expects a node name, got " + Describe(names[i]));
    PressConvertToPainter(names[i].get<std::string>(), at);
  }
}

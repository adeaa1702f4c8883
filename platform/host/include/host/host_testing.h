#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/class_id.h"
#include "host/ipoint2.h"
#include "host/matrix3.h"
#include "win/win_testing.h"
#include "win/win_types.h"

// Hooks of the host stand-in for the host program and tests; product code never uses them.
class INode;
class ReferenceTarget;
class MtlBase;
struct Color;

namespace host_testing {
// How many command modes exist (made and not yet deleted).
int LiveCommandModes();
// Drops every notification registration.
void ClearNotifications();
// The codes of all registrations, in registration order.
std::vector<int> RegisteredNotificationCodes();
// Brings the host back to its start state: undo steps dropped, the scene emptied, plug-ins
// shut down and unloaded, the class directory back to the host's own classes, notifications
// and the log cleared, time 0, render size 640 x 480 and the default render settings, node
// handles counted from 1 again, the active viewport as at start and the added ones removed.
void ResetHost();
// The most bytes of decoded pixels the bitmap maps hold at once (1 GB at start and after
// ResetHost), made small so tests need no large images.
void SetHeldImageBytes(uint64_t bytes);
// The handle the next new node gets (counting on from there).
void SetNextNodeHandle(uint32_t handle);
// The world transform that the nodes Interface::CreateObjectNode makes start with (the
// identity at start and after ResetHost), so that a test can tell whether a caller sets the
// transform of a node it made.
void SetNewNodeTM(const Matrix3& tm);
// The product id GetAppID answers (0 after ResetHost).
void SetAppID(int id);
// What Interface::GetTransformAxis answers for a node and sub-object index; an empty function
// (as after ResetHost) leaves the host's own answer.
using TransformAxisAnswer = std::function<Matrix3(INode* node, int subIndex)>;
void SetTransformAxisAnswer(TransformAxisAnswer answer);

// The user's clicks in the active viewport under the host's pick mode: a left click at the
// screen point (HitTest, then Pick when it hit; false when there is no mode or no hit), and
// a right click.
bool ClickViewport(IPoint2 point);
void RightClickViewport();
// The nodes (by name) the user will choose in the next select-by-name dialog and confirm;
// without a choice the dialog is cancelled.
void SetHitByNameChoice(std::vector<std::string> names);
// What the last select-by-name dialog showed.
struct HitByNameRecord {
  std::string title, buttonText;
  std::vector<std::string> offered, preselected;
};
const HitByNameRecord& LastHitByNameDialog();
// The user types text into a custom edit (replacing its text) and, with pressEnter, presses
// Enter; false for a window that is no enabled custom edit.
bool TypeInCustEdit(HWND edit, const std::string& text, bool pressEnter);
// A user drags a thing of the super class onto a custom button and lets go: the button's
// drag-and-drop manager is asked OkToDrop and then Drop; false when the button has no
// manager, is disabled, or the manager refused.
bool DropOnCustButton(HWND button, ReferenceTarget* dropped, SClass_ID type);
// The user chooses a colour in the picker of a colour swatch: the swatch takes it and tells
// its parent (CC_COLOR_CHANGE, final); false for a window that is no enabled swatch.
bool ChooseSwatchColor(HWND swatch, const Color& colour);
// The user's choice in the next material and map browser (null: "None"); without one, or
// after CancelMaterialBrowse, the browser is cancelled. The choice is used once.
void SetMaterialBrowseChoice(MtlBase* choice);
void CancelMaterialBrowse();
// The flags the last browser was opened with.
DWORD LastMaterialBrowseFlags();
// How many custom edit interfaces are held (got and not released).
int LiveCustEdits();
// Ends the pick mode and the command mode, and forgets the scripted choice and the last dialog.
void ResetUserInterface();
// The command panel as an artist sees it: every panel of the rollup window (rollup_window.h)
// with its title bar, the open ones with their dialogs; empty when it has no panel.
win_testing::WindowImage DrawCommandPanel();
}  // namespace host_testing

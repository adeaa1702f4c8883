#pragma once
// The host's custom controls that plug-in dialogs place by class name: "CustButton", a push
// or check button; and the colour swatch, spinner and edit that the parameter maps' automatic
// controls use.
//
// Decisions of this host: a click (left button released over it) on an enabled custom
// button sends WM_COMMAND with its id and BN_CLICKED to its parent; a check button does not
// change its own check state, its owner sets it (SetCheck). A button draws its image (from
// its image list) or else its text, on its highlight colour while checked. A colour swatch
// keeps and draws a colour (IColorSwatch); this host has no colour picker window, the user's
// choice in it comes through host_testing::ChooseSwatchColor. Enter pressed in a custom edit sends WM_CUSTEDIT_ENTER to its
// parent (the text stays as typed) - except in the edit of a spinner, see ISpinnerControl.
//
// Spinners: a value (float, or int for EDITTYPE_INT), limits, a scale (the step of one click
// or of one pixel of dragging; for an int spinner a whole number, at least 1) and an
// indeterminate state (the linked edit shows no text).
// The mouse on a spinner: button down sends CC_SPINNER_BUTTONDOWN; each move while it is
// held changes the value by the scale per pixel (up increases) and sends CC_SPINNER_CHANGE
// with the drag flag; a release without a move steps once, up in the upper half, down in the
// lower; then CC_SPINNER_BUTTONUP with the "accepted" flag. Enter in the linked edit reads
// its text: a finite number is clamped to the limits, becomes the value (no longer
// indeterminate), is shown again formatted, CC_SPINNER_CHANGE goes to the parent and then
// WM_CUSTEDIT_ENTER; any other text is replaced by the value shown before and nothing is
// sent. wParam of the spinner messages: the spinner's id in the low word, the flag in the
// high word; lParam: the spinner's window. Floats show with up to three decimals, at least
// one.
#include "host/class_id.h"
#include "host/color.h"
#include "host/strings.h"
#include "win/windows.h"

// Window classes of the custom controls, as dialog templates name them (templates are 8-bit
// resources in every build).
constexpr LPCSTR CUSTBUTTONWINDOWCLASS = "CustButton";
constexpr LPCSTR COLORSWATCHWINDOWCLASS = "ColorSwatch";
constexpr LPCSTR SPINNERWINDOWCLASS = "SpinnerControl";
constexpr LPCSTR CUSTEDITWINDOWCLASS = "CustEdit";

// Button types.
constexpr int CBT_PUSH = 0;
constexpr int CBT_CHECK = 1;

class DADMgr;
struct IMAGELIST;

class ICustButton {
 public:
  explicit ICustButton(HWND window) : window(window) {}
  void SetType(int type);
  void SetCheck(BOOL checked);
  BOOL IsChecked();
  void SetText(const MCHAR* text);
  void Enable(BOOL enable = TRUE) { EnableWindow(window, enable); }
  void Disable() { EnableWindow(window, FALSE); }
  BOOL IsEnabled() { return IsWindowEnabled(window); }
  HWND GetHwnd() const { return window; }
  // Images of the list for the states out (unchecked) and in (checked), enabled and
  // disabled; drawn centred.
  void SetImage(IMAGELIST* images, int outEnabled, int inEnabled, int outDisabled, int inDisabled, int width,
                int height);
  void SetHighlightColor(COLORREF colour);
  COLORREF GetHighlightColor();
  // The drag-and-drop manager that drops on the button reach (null: none).
  void SetDADMgr(DADMgr* manager);
  DADMgr* GetDADMgr();

 private:
  HWND window;
};

class ReferenceTarget;
// Drag and drop of scene things (maps, materials) on a control.
class DADMgr {
 public:
  virtual ~DADMgr() = default;
  // The super class of what a drag from the window carries.
  virtual SClass_ID GetDragType(HWND window, POINT point) = 0;
  virtual BOOL OkToDrop(ReferenceTarget* dropThis, HWND from, HWND to, POINT point, SClass_ID type,
                        BOOL isNew = FALSE) = 0;
  // What a drag from the window carries.
  virtual ReferenceTarget* GetInstance(HWND window, POINT point, SClass_ID type) = 0;
  virtual ReferenceTarget* GetDropInstance(HWND window, POINT point, SClass_ID type) {
    return GetInstance(window, point, type);
  }
  virtual void Drop(ReferenceTarget* dropThis, HWND window, POINT point, SClass_ID type, DADMgr* source = nullptr,
                    BOOL isNew = FALSE) = 0;
  virtual int SlotOwner() { return 0; }
};

constexpr COLORREF GREEN_WASH = RGB(128, 255, 128);

// The interface of a custom button window; null for a window of another class.
ICustButton* GetICustButton(HWND window);
void ReleaseICustButton(ICustButton* button);

// A colour swatch's colour changed through the user: wParam the swatch's id in the low word
// and in the high word 1 when the choice is final (0 while the user is still choosing);
// lParam the swatch's window.
constexpr UINT CC_COLOR_CHANGE = WM_USER + 603;

// The colour of a swatch, as floats (components 0..1, alpha 1 unless set).
class IColorSwatch {
 public:
  explicit IColorSwatch(HWND window) : window(window) {}
  // Set the colour shown; with notify the parent hears CC_COLOR_CHANGE (final). Answer the
  // colour shown before.
  COLORREF SetColor(COLORREF colour, int notify = FALSE);
  COLORREF SetColor(const Color& colour, int notify = FALSE);
  COLORREF SetAColor(const AColor& colour, int notify = FALSE);
  COLORREF GetColor();
  AColor GetAColor();
  void Enable(BOOL enable = TRUE) { EnableWindow(window, enable); }
  void Disable() { Enable(FALSE); }
  BOOL IsEnabled() { return IsWindowEnabled(window); }
  HWND GetHwnd() const { return window; }

 private:
  HWND window;
};

// The interface of a colour swatch window; null for a window of another class.
IColorSwatch* GetIColorSwatch(HWND window);
void ReleaseIColorSwatch(IColorSwatch* swatch);

// Enter pressed in a custom edit: wParam the edit's id, lParam its window.
constexpr UINT WM_CUSTEDIT_ENTER = WM_USER + 685;

class ICustEdit {
 public:
  explicit ICustEdit(HWND window) : window(window) {}
  // Copies the text into the buffer (cut to fit, always terminated).
  void GetText(MCHAR* text, int size);
  void SetText(const MCHAR* text) { SetWindowText(window, text); }
  HWND GetHwnd() const { return window; }

 private:
  HWND window;
};

// The interface of a custom edit window; null for a window of another class. Each one is
// released with ReleaseICustEdit.
ICustEdit* GetICustEdit(HWND window);
void ReleaseICustEdit(ICustEdit* edit);

// Spinner messages to the parent.
constexpr UINT CC_SPINNER_CHANGE = WM_USER + 600;
constexpr UINT CC_SPINNER_BUTTONDOWN = WM_USER + 601;
constexpr UINT CC_SPINNER_BUTTONUP = WM_USER + 602;

constexpr int EDITTYPE_INT = 0;
constexpr int EDITTYPE_FLOAT = 1;

class ISpinnerControl {
 public:
  explicit ISpinnerControl(HWND window) : window(window) {}
  float GetFVal();
  int GetIVal();
  // Without notify the parent hears nothing; the value is clamped to the limits and the
  // indeterminate state ends.
  void SetValue(float value, int notify);
  void SetValue(int value, int notify);
  void SetLimits(float minimum, float maximum, int limitCurrent = TRUE);
  void SetLimits(int minimum, int maximum, int limitCurrent = TRUE);
  void SetScale(float scale);
  void LinkToEdit(HWND edit, int type);
  void SetIndeterminate(BOOL on = TRUE);
  BOOL IsIndeterminate();
  // Enables or disables the spinner together with its linked edit.
  void Enable(BOOL enable = TRUE);
  void Disable() { Enable(FALSE); }
  BOOL IsEnabled() { return IsWindowEnabled(window); }
  HWND GetHwnd() const { return window; }

 private:
  HWND window;
};

// The interface of a spinner window; null for a window of another class.
ISpinnerControl* GetISpinner(HWND window);
void ReleaseISpinner(ISpinnerControl* spinner);

#pragma once
// Builds a rollout's dialog template top to bottom in rows of the command panel's 150-pixel
// width: a label on the left, the value (an edit with its spinner, a button, a swatch) on the
// right.
#include <string>
#include <vector>

#include "host/custcont.h"
#include "win/windows.h"

namespace verrandor {

// A help picture's size; the Base Param rollout's own picture is twice as high.
constexpr int kHelpPictureWidth = 140;
constexpr int kHelpPictureHeight = 50;

class RolloutLayout {
 public:
  RolloutLayout& Label(int id, LPCSTR text, int lines = 1);
  RolloutLayout& Spinner(LPCSTR label, int editId, int spinnerId, int labelId = -1);
  // Two spinners on one row under column heads given by Heads: a short label, then the two.
  RolloutLayout& SpinnerPair(LPCSTR label, int editA, int spinnerA, int editB, int spinnerB);
  RolloutLayout& Heads(LPCSTR left, LPCSTR right);
  RolloutLayout& Check(int id, LPCSTR text);
  RolloutLayout& Radio(int id, LPCSTR text, DWORD extraStyle = 0);
  // Radio buttons or check boxes side by side on one row after a label.
  RolloutLayout& RadioRow(LPCSTR label, std::vector<std::pair<int, LPCSTR>> buttons);
  RolloutLayout& CheckRow(LPCSTR label, std::vector<std::pair<int, LPCSTR>> boxes);
  // A custom button (texture map, node pick) or a colour swatch with an optional check box in
  // front of it.
  RolloutLayout& Button(LPCSTR className, int id, LPCSTR text, int checkId = -1, LPCSTR checkText = "");
  RolloutLayout& Push(int id, LPCSTR text);
  // A check box with a "Curve..." button on its right.
  RolloutLayout& CurveRow(int checkId, LPCSTR text, int curveButtonId);
  // A help picture (a bitmap static of kHelpPictureWidth x kHelpPictureHeight) alone on its
  // row, explaining the controls above it.
  RolloutLayout& Picture(int bitmapId, int height = kHelpPictureHeight);
  DialogTemplate Dialog(int id, LPCSTR title) const;

 private:
  RolloutLayout& Row(LPCSTR label, DWORD style, const std::vector<std::pair<int, LPCSTR>>& buttons);
  std::vector<DialogControl> controls;
  int y = 6;
};

// The text of a bitmap static: the bitmap's resource id as "#id". The texts live as long as
// the program.
LPCSTR BitmapName(int bitmapId);

}  // namespace verrandor

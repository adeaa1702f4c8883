#pragma once
// --ui and its scripted uses of an object's rollouts: selecting list rows, typing into a
// spinner's edit, pressing buttons and check boxes, picking a node through a pick button,
// undo and redo, and a picture of the open
// rollouts as the command panel shows them.
#include <cstdio>
#include <string>
#include <vector>

#include "preview_command.h"

struct UiStep {
  enum Kind { kDraw, kRows, kSet, kPress, kDrop, kPick, kUndo, kRedo, kPaint, kErase };
  Kind kind = kDraw;
  std::string object;               // the object's node (not for undo and redo)
  std::vector<std::string> values;  // draw: file; rows: the rows; set: id, value; press: id; drop: id, map file; pick: id, node; undo/redo: count; paint/erase: stroke
};

// Parses one of the options at args[i] (moving i past its values); false when args[i] is none
// of them. error is set when it is one with bad values.
bool ParseUiOption(const std::vector<std::string>& args, size_t& i, std::vector<UiStep>& steps, std::string& error);

// Runs the steps in order, printing what each did; false with the reason on bad input. The
// strokes of --paint and --erase are played in the active viewport set to the given view.
bool RunUiSteps(const std::vector<UiStep>& steps, FILE* out, std::string& error, const PreviewOptions& view = {});

extern const char* kUiUsage;

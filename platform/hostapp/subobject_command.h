#pragma once
// Editing an object's sub-objects as an artist does in the viewport: entering its sub-object
// level, selecting by click, region or Select All, dragging the move, rotate and scale tools
// (with shift for a copy) and pressing Delete.
#include <cstdio>
#include <string>
#include <vector>

struct SubObjectStep {
  enum Kind { kEnter, kClick, kRegion, kSelectAll, kMove, kRotate, kScale, kCloneMove, kDelete };
  Kind kind = kEnter;
  std::string object;         // kEnter: the object's node
  std::vector<float> values;  // the numbers of the option, as given
};

// Parses one of the options at args[i] (moving i past its value); false when args[i] is none of
// them. error is set when it is one with a bad value.
bool ParseSubObjectOption(const std::vector<std::string>& args, size_t& i, std::vector<SubObjectStep>& steps,
                          std::string& error);

// Runs the steps in order, printing what each did, and closes the modify panel after the last;
// false with the reason on bad input.
bool RunSubObjectSteps(const std::vector<SubObjectStep>& steps, FILE* out, std::string& error);

extern const char* kSubObjectUsage;

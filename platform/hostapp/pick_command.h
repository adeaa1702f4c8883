#pragma once
// --pick: adds source objects to an object's list through its pick mode, clicking each
// node in the viewport as the user would.
#include <cstdio>
#include <string>
#include <vector>

#include "host/ipoint2.h"

class INode;

// The screen point over the centre of the node's world box in the active view; false for a
// node without a box.
bool ScreenPointOver(INode* node, IPoint2& point);

// Presses the list's pick button, clicks over each named node (the centre of its world box
// in the active view), right-clicks to end the mode and prints the list. A click that adds
// nothing is reported with the reason (no source object under it: a node that cannot be a
// source, or one covered by another; a full list; a node the object refuses) and the run goes
// on; when the object ends the mode (a full list, a refused node) the remaining clicks are reported as not
// made. Prints how the mode ended. False with the reason on bad input.
bool PickSources(const std::string& objectNode, const std::vector<std::string>& nodes, FILE* out,
                 std::string& error);

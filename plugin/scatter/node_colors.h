#pragma once
// The colours objects draw their nodes in.
#include "host/color.h"
#include "host/inode.h"

namespace verrandor {

// The node's wire colour: its red, green and blue bytes / 255 (red in the low byte).
inline Color WireColor(const INode* node) {
  const DWORD wire = node->GetWireColor();
  return Color(static_cast<float>(wire & 0xFF) / 255.0f,
               static_cast<float>((wire >> 8) & 0xFF) / 255.0f,
               static_cast<float>((wire >> 16) & 0xFF) / 255.0f);
}

// The line colour of an object's own shape: white while its node is selected, else the wire
// colour, or black while the object is switched off.
inline Color NodeLineColor(const INode* node, bool isOn) {
  if (node->Selected()) return Color(1.0f, 1.0f, 1.0f);
  return isOn ? WireColor(node) : Color(0.0f, 0.0f, 0.0f);
}

}  // namespace verrandor

#pragma once
// The scatter object's icon: two crossed outlines, in the node's object space.
class GraphicsWindow;

namespace verrandor {

inline constexpr int kIconPoints = 7;

// Draws the outline in the XZ plane and the same outline in the YZ plane as two open
// polylines of seven points, size s = DummySize, in the window's current transform and colour.
void DrawScatterIcon(GraphicsWindow* gw, float size);

}  // namespace verrandor

#pragma once
// The Box, Pyramid and Cross previews: a light shape per previewed instance, built from the
// corners of its source's box placed by the instance transform.
class GraphicsWindow;

namespace verrandor {

class Verrandor;

// Draws every record of the preview set as the shape PreviewType (at time 0) names, in world
// space, each in its source's colour tinted by the instance's seed and colour, lightened
// halfway to white when the object's node is selected.
void DrawPreviewShapes(const Verrandor& object, GraphicsWindow* gw, bool selected);
// The same segments without colours, for a hit test.
void HitTestPreviewShapes(const Verrandor& object, GraphicsWindow* gw);

}  // namespace verrandor

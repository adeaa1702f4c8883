#pragma once
// Converting scatter objects into paint objects from a scene description, as a user would:
// each object's rollouts are opened and its "Convert to VerrandorPainter" button pressed.
#include <string>

#include "scene_json.h"

// `names` lists the nodes of scatter objects; throws SceneError with the place when a name is
// no node or its object has no such button.
void ConvertScattersToPainters(const Json& names, const std::string& where);

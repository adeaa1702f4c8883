#pragma once
// The painted instances of a paint object (class "VerrandorPainter") listed in a scene
// description, each
//
//   {"source": 0,               the entry of the object's source table, 0 to 199 (required)
//    "position": [x, y, z],     world position
//    "rotation": [x, y, z],     degrees, about X, then Y, then Z
//    "scale": 1 or [x, y, z],
//    "random": 0,               the instance's random value
//    "selected": false, "hidden": false}
//
// The host hands them to the object as its saved data: the instance chunk of its scene-file
// part (0x000A: an int32 count, then one 80-byte record per instance), read by its Load.
#include <string>

#include "scene_json.h"

class ReferenceTarget;

// Replaces the object's painted instances by the list; throws SceneError with the place on a
// fault (also when the object is no paint object or refuses the data).
void GivePaintedInstances(ReferenceTarget* object, const Json& list, const std::string& where);

// How many painted instances the paint object holds, visible and hidden, read from the
// instance chunk its Save writes; false when the object writes none.
bool CountPaintedInstances(ReferenceTarget* object, int& visible, int& hidden);

#pragma once
// Reads a scene description in JSON into the host's current scene.
//
//   {
//     "nodes": [
//       {
//         "name": "Ground",              required, unique
//         "parent": "Other",             a node of the file; position etc. are then relative to it
//         "position": [0, 0, 0],
//         "rotation": [0, 0, 45],        degrees, about X, then Y, then Z
//         "scale": [1, 1, 1],            or one number for all three
//         "hidden": false,
//         "wireColor": [128, 128, 128],  bytes
//         "material": {"name": "Red", "diffuse": [1, 0, 0]},
//         "object": ...                  optional, below
//       }
//     ],
//     "selection": ["Ground"],
//     "convertToPainter": ["Scatter"]  scatter objects turned into paint objects, last
//   }
//
// Objects: {"type": "plane", "length", "width", "lengthSegments", "widthSegments"};
// {"type": "box", "length", "width", "height"}; {"type": "sphere", "radius", "segments"};
// {"type": "cone", "radius1", "radius2", "height", "sides", "heightSegments"};
// {"type": "obj", "file": "rock.obj"} (relative to the scene file's folder);
// {"type": "spline", "knots": [[x, y, z] or {"point", "in", "out"}, ...], "closed": true,
// "steps": 6} or "splines": [{"knots", "closed"}, ...] for several;
// {"type": "camera", "fov" (degrees), "orthographic", "targetDistance", "nearRange", "farRange"};
// and an object of any class the host has, plug-ins' too: {"class": "Verrandor"} or
// {"classID": [a, b], "superClassID": 16}, with "params": {internal name: value} (see
// param_values.h), and for a paint object its "paintedInstances" (painted_instances_json.h).
// Every member a type leaves out keeps its default.
//
// Nodes are made first, then parents, transforms, objects' parameters (which may name any
// node) and the selection. Any fault stops the reading with a message that names the file and
// the place, also written to the host log (title "Scene Description"); the caller then
// discards the scene. Faults include a file that is not a regular
// file or is too large (host_files.h), JSON nested deeper than 64 levels, a node name with a
// control character, parents nested deeper than kMaxNodeDepth, transforms that do not fit in
// floats, and parameter values outside their declared ranges (param_values.h).
#include <string>

bool ReadSceneFile(const std::string& path, std::string& error);

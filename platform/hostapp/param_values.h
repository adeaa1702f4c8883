#pragma once
// Objects made by class, and their parameters set by internal name from JSON values.
//
// A parameter's value by its type: a number for floats (angles in degrees), a whole number
// for ints, true or false for bools, [r, g, b] for colours and [x, y, z] for points, a string
// for strings, a node's name for nodes, {"class": name, "params": {...}} for texture maps and
// other reference targets, and null for no node, map or target. A table takes a list (entry
// 0 first; null leaves a node, map or target entry empty) or an object of entries by index
// ({"3": value}). Every value is set at time 0 through the object's parameter block. A
// parameter is also named by its id, "#3", which tells apart parameters that share a name.
//
// A value is refused when it lies outside the parameter's declared range, as a rollout
// control would never give it, unless it is the parameter's default; tables without controls
// of their own (a scatter object's source weights, edited through its list) are only held to
// finite numbers (the host's TakesSceneValue, which scene files are held to as well). A
// reference target must be of the class the parameter declares, and no object may refer to
// itself.
#include <functional>
#include <string>

#include "host/class_id.h"
#include "host/matrix3.h"
#include "host/point3.h"
#include "scene_json.h"

class INode;
class ReferenceTarget;

// Finds the node of a name for node parameters (the scene reader keeps an index of its
// nodes); empty: the scene's first node of the name.
using NodeLookup = std::function<INode*(const std::string& name)>;

// The descriptor of the class with the name (ClassName, or InternalName of a ClassDesc2) in
// one of the super classes, any super class for 0; throws when there is none.
class ClassDesc* FindClassByName(const std::string& name, SClass_ID superClassID, const std::string& where);

// A new object from {"class": name} or {"classID": [a, b], "superClassID": n}, with the
// "params" of the description set unless withParams is false. `superClassID` restricts the
// class (0: any).
ReferenceTarget* CreateFromDescription(const Json& description, SClass_ID superClassID, const std::string& where,
                                       bool withParams = true, const NodeLookup& nodes = {});

// Sets each member of `params` (an object) as the parameter of that internal name.
void SetParameters(ReferenceTarget* target, const Json& params, const std::string& where,
                   const NodeLookup& nodes = {});
void SetParameter(ReferenceTarget* target, const std::string& name, const Json& value, const std::string& where,
                  const NodeLookup& nodes = {});

// A number that a float holds, and three of them ([x, y, z]); throws otherwise.
float FloatValue(const Json& value, const std::string& where);
Point3 TripleValue(const Json& value, const std::string& where);
// The placement a description gives with its optional "scale" (one number or [x, y, z]),
// "rotation" (degrees, about X, then Y, then Z) and "position" members.
Matrix3 PlacementValue(const Json& description, const std::string& where);
// The parts of that placement: the scale, the rotation in radians and the position.
void PlacementParts(const Json& description, const std::string& where, Point3& scale, Point3& rotation,
                    Point3& position);
// true or false; throws otherwise.
bool FlagValue(const Json& value, const std::string& where);

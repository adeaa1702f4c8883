#pragma once
// Finding the scene node of an object.
class INode;
class ReferenceTarget;

namespace verrandor {

// The first node, depth first from `start` (the start node itself, then its children in index
// order, each searched fully before the next), whose object reference is the object; null when
// none is.
INode* FindNodeOfObject(const ReferenceTarget* object, INode* start);

}  // namespace verrandor

#pragma once
// The objects a render draws: the live scatter and paint objects that are on and have a node
// the render shows, oldest first.
namespace verrandor {

class VerrandorBaseObject;

extern VerrandorBaseObject* renderListHead;
// Whether the current render settings render hidden objects.
extern bool renderHiddenObjects;

void ReadRenderHiddenFlag();
// Pushes the object at the head of the render list when it is on and has a qualifying node.
void AddToRenderList(VerrandorBaseObject* object);
// renderListHead := null, then AddToRenderList for every live object, newest first.
void RebuildRenderList();

}  // namespace verrandor

#pragma once
// Render nodes: for the length of one render, one scene node per distinct source node of the
// rendered objects, holding an object of the current renderer's connector class. A connector
// reads the node's name ("%d" of the source node's handle) back into the handle and renders
// the records of that source node.
#include "host/class_id.h"
#include "host/strings.h"
#include "win/windows.h"

class ILayer;
class INode;
class Object;

namespace verrandor {

inline constexpr int MAX_RENDER_NODES = 1000;
inline constexpr const MCHAR* kRenderLayerName = _M("VerrandorRenderLayer6437");

struct RenderNodeList {
  INode* renderNodes[MAX_RENDER_NODES];
  // The handle of each render node, so that deleting it never reaches through a pointer into
  // a scene that is gone.
  ULONG renderNodeHandles[MAX_RENDER_NODES];
  INode* sourceNodes[MAX_RENDER_NODES];  // the source node of each render node
  int count;                             // render nodes made in this render
  // The layer of the render nodes, or null. The layer manager is reached through the scene
  // whenever it is needed, and the layer is looked up again by name, so neither outlives the
  // scene it belongs to.
  ILayer* layer;
  const MCHAR* layerName;
  // The connector object's class; (0xffffffff, 0xffffffff) until a render has chosen one.
  Class_ID connectorClass;
};

RenderNodeList& TheRenderNodeList();

// Chooses the connector class of the current renderer (true when it has one) and makes sure
// the render layer exists.
bool SelectConnectorClass();
// Makes the render node of a source node, once per render and at most MAX_RENDER_NODES.
void AddRenderNode(INode* sourceNode);
// A new scene node for the connector object that stands for the source node, or null.
INode* CreateRenderNode(Object* connector, INode* sourceNode);
// Deletes this render's nodes and, when there were any, the render layer.
void DeleteRenderNodes();

}  // namespace verrandor

#include "handoff/render_nodes.h"

#include <cstdarg>
#include <cstdio>

#include "host/inode.h"
#include "host/interface.h"
#include "host/layer_manager.h"
#include "host/mstr.h"
#include "plugin/class_ids.h"

namespace verrandor {
namespace {

RenderNodeList InitRenderNodeList() {
  RenderNodeList list;
  for (int i = 0; i < MAX_RENDER_NODES; ++i) {
    list.renderNodes[i] = nullptr;
    list.renderNodeHandles[i] = 0;
    list.sourceNodes[i] = nullptr;
  }
  list.count = 0;
  list.layer = nullptr;
  list.layerName = kRenderLayerName;
  list.connectorClass = Class_ID(0xffffffff, 0xffffffff);
  return list;
}

RenderNodeList renderNodeList = InitRenderNodeList();

// The layer manager of the scene as it is now: reference 10 of the host's scene.
ILayerManager* LayerManager() {
  ReferenceTarget* scene = GetCOREInterface()->GetScenePointer();
  // The count is checked before the reference is fetched, and the cast gives null when that
  // reference is not a layer manager, so callers have to test the result.
  if (scene == nullptr || scene->NumRefs() <= SCENE_LAYER_MANAGER_REF) return nullptr;
  return dynamic_cast<ILayerManager*>(scene->GetReference(SCENE_LAYER_MANAGER_REF));
}

// The connector class that renders instances for a renderer class, or none.
bool ConnectorClassOfRenderer(const Class_ID& renderer, Class_ID& connector) {
  if (renderer == VRAY_RENDERER_CLASS_ID || renderer == VRAY_ALT_RENDERER_CLASS_ID) {
    connector = LUMIVANE_CLASS_ID;
    return true;
  }
  if (renderer == MENTALRAY_RENDERER_CLASS_ID) {
    connector = NOCTIVANE_CLASS_ID;
    return true;
  }
  // The connector argument is left as it was, so the list keeps its previous class when the
  // renderer has no connector.
  return false;
}

constexpr size_t kNameBufferSize = 256;

// Declared apart from its definition because GCC does not accept the attribute in this place on a
// definition. It lets the compiler check the arguments against the format string.
void PrintToBuffer(char (&buffer)[kNameBufferSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void PrintToBuffer(char (&buffer)[kNameBufferSize], const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
}

}  // namespace

RenderNodeList& TheRenderNodeList() { return renderNodeList; }

bool SelectConnectorClass() {
  RenderNodeList& list = renderNodeList;
  // Looked up by name every time: a layer cached by an earlier render may have been deleted
  // with its scene.
  list.layer = nullptr;
  if (ILayerManager* manager = LayerManager()) {
    list.layer = manager->GetLayer(MSTR(list.layerName));
    if (list.layer == nullptr) list.layer = manager->CreateLayer(MSTR(list.layerName));
  }
  Renderer* renderer = GetCOREInterface()->GetCurrentRenderer(true);
  if (renderer == nullptr) return false;
  return ConnectorClassOfRenderer(renderer->ClassID(), list.connectorClass);
}

void AddRenderNode(INode* sourceNode) {
  RenderNodeList& list = renderNodeList;
  if (sourceNode == nullptr) return;
  // Source nodes shared by several rendered objects get one render node, found by a linear scan of
  // the slots filled so far.
  for (int i = 0; i < list.count; ++i)
    if (list.renderNodes[i] != nullptr && list.sourceNodes[i] == sourceNode) return;
  // Tested before the connector is created, so a full list leaves no object behind to delete.
  if (list.count >= MAX_RENDER_NODES) return;
  auto* connector = static_cast<Object*>(
      GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, list.connectorClass));
  if (connector == nullptr) return;
  INode* node = CreateRenderNode(connector, sourceNode);
  // CreateRenderNode has already deleted the connector in this case, and no slot has been taken.
  if (node == nullptr) return;
  if (list.layer != nullptr) list.layer->AddToLayer(node);
  list.renderNodes[list.count] = node;
  list.renderNodeHandles[list.count] = node->GetHandle();
  list.sourceNodes[list.count] = sourceNode;
  // Raised only after all three arrays are filled, so every slot below count is complete.
  ++list.count;
}

// Takes charge of the connector: when no node can be made the connector is deleted here, and the
// caller must not use it after a null result.
INode* CreateRenderNode(Object* connector, INode* sourceNode) {
  INode* node = GetCOREInterface()->CreateObjectNode(connector);
  if (node == nullptr) {
    connector->DeleteThis();
    return nullptr;
  }
  node->CopyProperties(sourceNode);
  node->SetMtl(sourceNode->GetMtl());
  char name[kNameBufferSize];
  // A handle above 2147483647 prints negative.
  PrintToBuffer(name, "%d", static_cast<int>(sourceNode->GetHandle()));
  node->SetName(HostString(name).c_str());
  Matrix3 identity;
  identity.IdentityMatrix();
  node->SetNodeTM(0, identity);
  return node;
}

void DeleteRenderNodes() {
  RenderNodeList& list = renderNodeList;
  if (list.count == 0) return;
  Interface* core = GetCOREInterface();
  for (int i = 0; i < MAX_RENDER_NODES; ++i) {
    if (list.renderNodes[i] == nullptr) continue;
    // A node the scene no longer holds (deleted, or its scene replaced) is only forgotten.
    if (core->GetINodeByHandle(list.renderNodeHandles[i]) == list.renderNodes[i])
      core->DeleteNode(list.renderNodes[i], FALSE);
    // The handle may stay behind: a slot with a null render node is skipped, and AddRenderNode
    // writes a new handle when it reuses the slot.
    list.renderNodes[i] = nullptr;
    list.sourceNodes[i] = nullptr;
  }
  list.count = 0;
  if (list.layer != nullptr) {
    // The stored pointer only tells that there was a layer; the deletion goes by name through the
    // manager of the present scene.
    if (ILayerManager* manager = LayerManager()) manager->DeleteLayer(MSTR(list.layerName));
    list.layer = nullptr;
  }
}

}  // namespace verrandor

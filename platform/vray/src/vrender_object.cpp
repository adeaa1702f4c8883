// The renderer's default parts of render objects and render instances.
#include "vray/vrender_object.h"

#include "host/inode.h"
#include "host/mtl.h"
#include "surface_lighting.h"

// Keeps the node pointer without owning it, and always answers 1.
int VRenderObject::init(const ObjectState& os, INode* node, VUtils::VRayCore*) {
  objectState = os;
  renderNode = node;
  return 1;
}

void VRenderObject::renderBegin(TimeValue t, VUtils::VRayCore*) { frameTime = t; }
void VRenderObject::renderEnd(VUtils::VRayCore*) {}
void VRenderObject::frameBegin(TimeValue t, VUtils::VRayCore*) { frameTime = t; }
void VRenderObject::frameEnd(VUtils::VRayCore*) {}

namespace VUtils {

namespace {
// A material's maps load their files before rendering; sub-maps are walked here.
void LoadMapFiles(MtlBase* map, TimeValue t, int depth = 0) {
  // Empty map slots end the walk, and the depth limit stops it on a map chain that loops back to
  // itself.
  if (map == nullptr || depth > 64) return;
  if (map->SuperClassID() == TEXMAP_CLASS_ID) static_cast<Texmap*>(map)->LoadMapFiles(t);
  for (int i = 0; i < map->NumSubTexmaps(); ++i) LoadMapFiles(map->GetSubTexmap(i), t, depth + 1);
}

Color WireColor(INode* node) {
  // Red sits in the lowest byte: 0x0000FF gives (1, 0, 0). Without a node the grey 0x808080 gives
  // about 0.502 per channel.
  const DWORD c = node ? node->GetWireColor() : 0x808080;
  return Color((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
}
}  // namespace

void VRenderInstance::init(VRenderObject* owner, INode* renderNode, VRayCore*, int id) {
  renderObject = owner;
  node = renderNode;
  renderID = id;
  nodeID = id;
  instanceShade = InstanceShadeData{renderNode, id};
}

void VRenderInstance::renderBegin(TimeValue, VRayCore*) {}
void VRenderInstance::renderEnd(VRayCore*) {}

void VRenderInstance::frameBegin(TimeValue t, VRayCore*) {
  frameTime = t;
  // Fetched anew each frame, so a material assigned between frames is picked up. It is updated to
  // the frame's time before its map files load.
  mtl = node ? node->GetMtl() : nullptr;
  if (mtl == nullptr) return;
  Interval valid = FOREVER;
  mtl->Update(t, valid);
  LoadMapFiles(mtl, t);
}

void VRenderInstance::frameEnd(VRayCore*) {}

// Evaluates the node at the time of the last frameBegin; null without a node.
Object* VRenderInstance::GetEvalObject() { return node ? node->EvalWorldState(frameTime).obj : nullptr; }

// Sets the material number before the material runs, so that its Shade can read it. The material's
// output colour is not the final one: it serves as the reflectance that LightSurface lights, with
// the node's wire colour in its place when there is no material.
void VRenderInstance::fullShade(VRayContext& rc, int) {
  rc.mtlNum = rc.rayresult.sd ? rc.rayresult.sd->getMtlID(rc) : 0;
  Color reflectance = WireColor(node);
  if (mtl != nullptr) {
    rc.out.Reset();
    mtl->Shade(rc);
    reflectance = rc.out.c;
  }
  rc.out.c = LightSurface(rc, reflectance);
}

}  // namespace VUtils

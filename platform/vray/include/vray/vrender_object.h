#pragma once
// Render objects and render instances. An object of the scene that renders itself under this
// renderer answers GetInterface(VRENDER_OBJECT_INTERFACE_ID) with its VRenderObject part; the
// renderer makes one render instance per node of it and drives both through the render
// (renderBegin ... renderEnd) and each frame (frameBegin, compileGeometry, frameEnd).
#include "host/object.h"
#include "host/render_instance.h"
#include "vray/ray_context.h"

namespace VUtils {
class VRayCore;
class VRenderInstance;
}  // namespace VUtils

constexpr ULONG VRENDER_OBJECT_INTERFACE_ID = 0x20122002;

class VRenderObject {
 public:
  virtual ~VRenderObject() = default;
  // Keeps the node and its evaluated object; answers 1.
  virtual int init(const ObjectState& os, INode* node, VUtils::VRayCore* vray);
  virtual VUtils::VRenderInstance* newRenderInstance(INode* node, VUtils::VRayCore* vray, int renderID) = 0;
  virtual void deleteRenderInstance(VUtils::VRenderInstance* ri) = 0;
  virtual void renderBegin(TimeValue t, VUtils::VRayCore* vray);
  virtual void renderEnd(VUtils::VRayCore* vray);
  virtual void frameBegin(TimeValue t, VUtils::VRayCore* vray);
  virtual void frameEnd(VUtils::VRayCore* vray);

 protected:
  INode* renderNode = nullptr;
  ObjectState objectState;
  TimeValue frameTime = 0;
};

namespace VUtils {

class VRenderInstance : public RenderInstance {
 public:
  // Binds the instance to its render object and node.
  void init(VRenderObject* renderObject, INode* node, VRayCore* vray, int renderID);

  virtual void renderBegin(TimeValue t, VRayCore* vray);
  virtual void renderEnd(VRayCore* vray);
  // The node's material made ready for the frame (updated at t, its maps loaded).
  virtual void frameBegin(TimeValue t, VRayCore* vray);
  // Inserts the instance's primitives into the ray server.
  virtual void compileGeometry(VRayCore* /*vray*/) {}
  virtual void frameEnd(VRayCore* vray);

  // Shades the hit of rc with the node's material (sub-material by the hit's material id),
  // lit by the frame's sky and sun, into rc.out.c.
  void fullShade(VRayContext& rc, int flags);

  INode* GetINode() override { return node; }
  Object* GetEvalObject() override;
  int getRenderID() const { return renderID; }

 protected:
  VRenderObject* renderObject = nullptr;
  INode* node = nullptr;
  int renderID = 0;
  TimeValue frameTime = 0;
  InstanceShadeData instanceShade;  // what the intersection data's extra field points at
};

}  // namespace VUtils

#pragma once
// What a renderer keeps of one node while it renders: the node's object ready for rendering
// at the frame, with the node's material and transforms. Renderers derive their own instances
// from it; every query has a default (no lights, no next instance, zero normals and vertices).
#include <cstdint>

#include "host/interval.h"
#include "host/matrix3.h"
#include "host/point3.h"
#include "win/windows.h"

class INode;
class Object;
class Mesh;
class Mtl;
class LightDesc;
class ObjLightDesc;

using INT_PTR = intptr_t;
using ULONG_PTR = uintptr_t;

class RenderInstance {
 public:
  virtual ~RenderInstance() = default;

  // The next instance of the renderer's list, or null.
  virtual RenderInstance* Next() { return nullptr; }
  // How long the instance's mesh stays as it is.
  virtual Interval MeshValidity() { return FOREVER; }
  virtual int NumLights() { return 0; }
  virtual LightDesc* Light(int /*n*/) { return nullptr; }
  virtual BOOL CastsShadowsFrom(const ObjLightDesc& /*light*/) { return TRUE; }
  virtual INode* GetINode() { return nullptr; }
  virtual Object* GetEvalObject() { return nullptr; }
  // The material of a face (all faces share the node's material by default).
  virtual Mtl* GetMtl(int /*faceNum*/) { return mtl; }
  virtual ULONG MtlRequirements(int /*mtlNum*/, int /*faceNum*/) { return 0; }

  virtual Point3 GetFaceNormal(int /*faceNum*/) { return Point3(); }
  virtual Point3 GetFaceVertNormal(int /*faceNum*/, int /*vertNum*/) { return Point3(); }
  virtual void GetFaceVertNormals(int /*faceNum*/, Point3 n[3]) { n[0] = n[1] = n[2] = Point3(); }
  virtual Point3 GetCamVert(int /*vertNum*/) { return Point3(); }
  virtual void GetObjVerts(int /*faceNum*/, Point3 p[3]) { p[0] = p[1] = p[2] = Point3(); }
  virtual void GetCamVerts(int /*faceNum*/, Point3 p[3]) { p[0] = p[1] = p[2] = Point3(); }
  // A command of the instance's own; 0 means it does not answer the command.
  virtual INT_PTR Execute(int /*cmd*/, ULONG_PTR /*arg1*/ = 0, ULONG_PTR /*arg2*/ = 0,
                          ULONG_PTR /*arg3*/ = 0) {
    return 0;
  }

  // Filled by the renderer.
  Mtl* mtl = nullptr;
  Mesh* mesh = nullptr;
  int nodeID = 0;
  Matrix3 objToWorld;  // the object's transform at the frame (after space warps)
};

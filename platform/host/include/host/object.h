#pragma once
// Scene objects: what a node holds. BaseObject is anything a node can show; Object adds
// evaluation, conversion to other object types and bounding boxes; GeomObject is renderable
// geometry.
//
// Decisions of this host:
// - There are no modifiers or space warps: a node's world state is its object's Eval.
// - Every object converts to its own class (the answer is the object itself); conversion to
//   another class makes a new object that belongs to the caller, who deletes it when it is
//   not the object asked (compare the pointers).
// - Default bounding boxes come from GetDeformBBox: the local box is the deform box, the
//   world box the deform box transformed by the node's object transform.
#include "host/box3.h"
#include "host/interval.h"
#include "host/matrix3.h"
#include "host/mstr.h"
#include "host/quat.h"
#include "host/ref.h"

class INode;
class ISubObjType;
class SubObjAxisCallback;
class XFormModes;
struct HitRecord;
class Mesh;
class ModContext;
class Object;
class ViewExp;
class CreateMouseCallBack;
struct IPoint2;

// The result of evaluating a node or an object: the object that is there at that time.
class ObjectState {
 public:
  ObjectState() = default;
  explicit ObjectState(Object* object) : obj(object) {}
  Object* obj = nullptr;
};

// What a renderer asks geometry for at one frame: its view of the scene.
class View {
 public:
  virtual ~View() = default;
  Matrix3 worldToView;
};

class BaseObject : public ReferenceTarget {
 public:
  // The callback that follows the mouse while the object is created, or null.
  virtual CreateMouseCallBack* GetCreateMouseCallBack() { return nullptr; }
  // The start of the names of new nodes made for the object (the host adds a number).
  virtual void InitNodeName(MSTR& name) { GetClassName(name); }

  // Bounding boxes for the viewports: in world space, and in the node's object space.
  virtual void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box);
  virtual void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box);

  // Draws the object of the node into the viewport's graphics window (nothing by default).
  virtual int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) {
    (void)t, (void)inode, (void)vpt, (void)flags;
    return 0;
  }
  // Whether the object of the node meets the hit region made from type, crossing and p (see
  // hit_region.h); the second form tests its sub-objects and logs them. Never by default.
  virtual int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
                      ViewExp* vpt) {
    (void)t, (void)inode, (void)type, (void)crossing, (void)flags, (void)p, (void)vpt;
    return 0;
  }
  virtual int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
                      ViewExp* vpt, ModContext* mc) {
    (void)t, (void)inode, (void)type, (void)crossing, (void)flags, (void)p, (void)vpt, (void)mc;
    return 0;
  }

  // Sub-object editing (see sub_object.h); by default an object has no sub-object levels and
  // every method does nothing.
  // The levels above 0, and the type of level i + 1 (i = -1: of the current level), or null.
  virtual int NumSubObjTypes() { return 0; }
  virtual ISubObjType* GetSubObjType(int i) {
    (void)i;
    return nullptr;
  }
  // The level becomes current; at a level above 0 the object fills the modes of the host's
  // transform tools.
  virtual void ActivateSubobjSel(int level, XFormModes& modes) { (void)level, (void)modes; }
  // Selects (selected TRUE) or deselects the sub-objects of the hit and the hits chained after
  // it (HitRecord::Next); invert toggles them instead. all: the hits came from a region.
  virtual void SelectSubComponent(HitRecord* hitRec, BOOL selected, BOOL all, BOOL invert = FALSE) {
    (void)hitRec, (void)selected, (void)all, (void)invert;
  }
  virtual void ClearSelection(int selLevel) { (void)selLevel; }
  virtual void SelectAll(int selLevel) { (void)selLevel; }
  virtual void InvertSelection(int selLevel) { (void)selLevel; }
  // The index of the sub-object of a hit.
  virtual int SubObjectIndex(HitRecord* hitRec) {
    (void)hitRec;
    return 0;
  }
  // The centres and the matrices of the selected sub-objects, each with its index.
  virtual void GetSubObjectCenters(SubObjAxisCallback* cb, TimeValue t, INode* node, ModContext* mc) {
    (void)cb, (void)t, (void)node, (void)mc;
  }
  virtual void GetSubObjectTMs(SubObjAxisCallback* cb, TimeValue t, INode* node, ModContext* mc) {
    (void)cb, (void)t, (void)node, (void)mc;
  }
  // A transform of the selected sub-objects: the whole change since TransformStart. partm is
  // the node's object transform, tmAxis the axis system of the tool, localOrigin whether each
  // sub-object turns about its own centre.
  virtual void Move(TimeValue t, Matrix3& partm, Matrix3& tmAxis, Point3& val, BOOL localOrigin = FALSE) {
    (void)t, (void)partm, (void)tmAxis, (void)val, (void)localOrigin;
  }
  virtual void Rotate(TimeValue t, Matrix3& partm, Matrix3& tmAxis, Quat& val, BOOL localOrigin = FALSE) {
    (void)t, (void)partm, (void)tmAxis, (void)val, (void)localOrigin;
  }
  virtual void Scale(TimeValue t, Matrix3& partm, Matrix3& tmAxis, Point3& val, BOOL localOrigin = FALSE) {
    (void)t, (void)partm, (void)tmAxis, (void)val, (void)localOrigin;
  }
  virtual void TransformStart(TimeValue t) { (void)t; }
  virtual void TransformHoldingStart(TimeValue t) { (void)t; }
  virtual void TransformHoldingFinish(TimeValue t) { (void)t; }
  virtual void TransformFinish(TimeValue t) { (void)t; }
  virtual void TransformCancel(TimeValue t) { (void)t; }
  // Clone-on-transform: copies the selected sub-objects before the transform starts.
  virtual void CloneSelSubComponents(TimeValue t) { (void)t; }
  virtual void AcceptCloneSelSubComponents(TimeValue t) { (void)t; }
  // The world box of the node's object at a sub-object level, added to box.
  virtual void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box, ModContext* mc) {
    (void)mc;
    Box3 whole;
    GetWorldBoundBox(t, inode, vpt, whole);
    box += whole;
  }
};

class Object : public BaseObject {
 public:
  // The object at time t (objects without a pipeline are themselves).
  virtual ObjectState Eval(TimeValue t) {
    (void)t;
    return ObjectState(this);
  }
  // The time around t over which the object stays as it is at t.
  virtual Interval ObjectValidity(TimeValue t) {
    (void)t;
    return FOREVER;
  }

  // Whether the object can become an object of the class; the object itself, or a new
  // object the caller deletes, of that class (null when it cannot).
  virtual int CanConvertToType(Class_ID obtype) { return obtype == ClassID() ? 1 : 0; }
  virtual Object* ConvertToType(TimeValue t, Class_ID obtype);

  // The box around the object's points in object space, transformed by tm when given.
  virtual void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE);

  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
};

class GeomObject : public Object {
 public:
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }

  // The mesh a renderer draws at time t. needDelete tells the caller to delete the mesh
  // when done. By default: the mesh of the object converted to a triangle object, copied
  // into a new mesh (needDelete TRUE); null when the object cannot convert.
  virtual Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete);

  // The host draws geometry as the visible edges of its triangle mesh, in the node's wire
  // colour (white while the node is selected).
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
};

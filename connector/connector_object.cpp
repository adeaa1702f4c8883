/*
 * Gives the connectors' hidden objects their names, bounds, placement by mouse and render mesh,
 * and their class descriptors a name and module. Names are looked up in the module's string table,
 * so the module handle must be set first; a failed lookup gives the object an empty name. The
 * bounds all come from one cube helper.
 */
#include "connector_object.h"

#include "connector_class_desc.h"
#include "connector_strings.h"
#include "host/inode.h"
#include "host/mouse_callback.h"
#include "host/viewexp.h"

namespace connector {

namespace {

// The icon's points reach 1 unit from the pivot along each axis, so 1.1 leaves a margin of 0.1.
constexpr float kIconHalfSize = 1.1f;

// One click places the object at the snapped point; mouse moves before it drag it along.
class ConnectorObjCreateCallBack : public CreateMouseCallBack {
 public:
  int proc(ViewExp* vpt, int msg, int point, int, IPoint2 m, Matrix3& mat) override {
    if (msg == MOUSE_ABORT) return CREATE_ABORT;
    if (point != 0 && point != 1) return CREATE_CONTINUE;
    // Only the translation changes. Moves and the click both write it, so the object stays where
    // the click put it.
    mat.SetTrans(vpt->SnapPoint(m, m, nullptr, 1));
    return msg == MOUSE_POINT ? CREATE_STOP : CREATE_CONTINUE;
  }
};

// One shared instance is enough, as the callback keeps no state between calls.
ConnectorObjCreateCallBack createCallBack;

Box3 CubeAround(const Point3& centre) {
  const Point3 half(kIconHalfSize, kIconHalfSize, kIconHalfSize);
  return Box3(centre - half, centre + half);
}

}  // namespace

void ConnectorObject::GetClassName(MSTR& name) {
  const MCHAR* text = GetString(IDS_CLASS_NAME);
  name = text ? text : _M("");
}

MSTR ConnectorObject::SubAnimName(int) {
  const MCHAR* text = GetString(IDS_PARAMS);
  return text ? MSTR(text) : MSTR();
}

void ConnectorObject::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  // Rotation and scale of the node are ignored; without a node the cube sits at the origin.
  box = CubeAround(inode ? inode->GetObjectTM(t).GetTrans() : Point3());
}
void ConnectorObject::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) {
  GetWorldBoundBox(t, inode, vpt, box);
}

void ConnectorObject::GetDeformBBox(TimeValue, Box3& box, Matrix3*, BOOL) { box = CubeAround(Point3()); }

CreateMouseCallBack* ConnectorObject::GetCreateMouseCallBack() { return &createCallBack; }

Mesh* ConnectorObject::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
  needDelete = FALSE;
  return &emptyMesh;
}

const MCHAR* ConnectorClassDesc::InternalName() { return GetString(IDS_CLASS_NAME); }
HINSTANCE ConnectorClassDesc::HInstance() { return ModuleHandle(); }

}  // namespace connector

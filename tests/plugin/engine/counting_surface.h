#pragma once
// A surface object for tests of what is kept between computations: it counts how often it is
// converted to a mesh, and its edits tell its dependents, as the host's own objects do.
#include "host/interface.h"
#include "host/object.h"
#include "host/triobj.h"

namespace verrandor::test_scene {

// A square of side `size` in XY, lifted by one unit per frame of its time when animated, that
// counts how often it is converted to a mesh.
class CountingSurface : public GeomObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x7e57a11, 0x5afe); }
  void GetClassName(MSTR& name) override { name = _M("CountingSurface"); }
  Interval ObjectValidity(TimeValue t) override { return animated ? Interval(t, t) : FOREVER; }
  int CanConvertToType(Class_ID type) override { return type == triObjectClassID ? 1 : 0; }
  Object* ConvertToType(TimeValue t, Class_ID type) override {
    if (type != triObjectClassID) return nullptr;
    ++conversions;
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    const float z = animated ? static_cast<float>(t / GetTicksPerFrame()) : 0.0f;
    mesh.setNumVerts(4);
    mesh.setVert(0, Point3(0, 0, z));
    mesh.setVert(1, Point3(size, 0, z));
    mesh.setVert(2, Point3(size, size, z));
    mesh.setVert(3, Point3(0, size, z));
    mesh.setNumFaces(2);
    mesh.faces()[0].setVerts(0, 1, 2);
    mesh.faces()[1].setVerts(0, 2, 3);
    return tri;
  }

  void Resize(float newSize) {
    size = newSize;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  }
  void Animate() {
    animated = true;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  }

  bool Animated() const { return animated; }

  int conversions = 0;

 private:
  float size = 10.0f;
  bool animated = false;
};

}  // namespace verrandor::test_scene

#pragma once
// A surface object for tests of what is kept between computations: it counts how often it is
// converted to a mesh, and its edits tell its dependents, as the host's own objects do.
#include "host/interface.h"
#include "host/object.h"
#include "host/triobj.h"

namespace verrandor::test_scene {

// A square of side `size` in XY, lifted by one unit per frame of its time when animated, that
// counts how often it is converted to a mesh: a grid of segments x segments squares of two faces
// each (uneven when there is more than one), and with a map scale, channel 1 holding (x, y, z) /
// size times that scale.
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
    const int perRow = segments + 1;
    mesh.setNumVerts(perRow * perRow);
    for (int row = 0; row <= segments; ++row)
      for (int column = 0; column <= segments; ++column)
        mesh.setVert(row * perRow + column,
                     Point3(size * column / segments, size * row / segments, z + Bump(row, column)));
    mesh.setNumFaces(2 * segments * segments);
    if (mapScale != 0.0f) {
      mesh.setMapSupport(1, TRUE);
      mesh.setNumMapVerts(1, perRow * perRow);
      for (int v = 0; v < perRow * perRow; ++v)
        mesh.mapVerts(1)[v] = mesh.getVert(v) * (mapScale / size);
    }
    int face = 0;
    for (int row = 0; row < segments; ++row)
      for (int column = 0; column < segments; ++column) {
        const DWORD a = row * perRow + column, b = a + 1, d = a + perRow, c = d + 1;
        const DWORD halves[2][3] = {{a, b, c}, {a, c, d}};
        for (const DWORD* k : halves) {
          mesh.faces()[face].setVerts(k[0], k[1], k[2]);
          if (mapScale != 0.0f) mesh.mapFaces(1)[face].setTVerts(k[0], k[1], k[2]);
          ++face;
        }
      }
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

  void SetSegments(int count) {
    segments = count;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  }
  void SetMapScale(float scale) {
    mapScale = scale;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  }

  bool Animated() const { return animated; }

  int conversions = 0;

 private:
  // A grid of more than one square is uneven, so that its faces differ in area.
  float Bump(int row, int column) const {
    return segments > 1 ? 0.37f * static_cast<float>((row * 7 + column * 3) % 5) / segments : 0.0f;
  }

  float size = 10.0f;
  int segments = 1;
  float mapScale = 0.0f;
  bool animated = false;
};

}  // namespace verrandor::test_scene

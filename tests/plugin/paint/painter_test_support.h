#pragma once
// Scenes for the paint-object tests: painters and scatter objects in the scene (so the scene
// owns them), box and plane nodes, triangle objects built by hand, and painted instances.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collision/collision_object.h"
#include "collision/collision_object_class_desc.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mesh_primitives.h"
#include "host/primitive_objects.h"
#include "host/triobj.h"
#include "lists/list_box.h"
#include "paint/painter_class_desc.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "scatter/verrandor_class_desc.h"
#include "support/fresh_host.h"
#include "support/scene_nodes.h"

namespace verrandor::painter_test {

class PainterTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    ClassDirectory& classes = GetCOREInterface()->GetDllDir().ClassDir();
    classes.AddClass(GetVerrandorPainterDesc());
    classes.AddClass(GetVerrandorClassDesc());
  }

  // A painter held by a node of the scene.
  VerrandorPainter* MakePainter(INode** nodeOut = nullptr) {
    auto* painter = new VerrandorPainter();
    INode* node = GetCOREInterface()->CreateObjectNode(painter);
    if (nodeOut) *nodeOut = node;
    return painter;
  }

  static INode* NodeOf(Object* object, const Matrix3& tm = Matrix3()) { return test_scene::PlacedNode(object, tm); }
  // A box standing on z = 0: width along X, length along Y.
  static INode* MakeBox(float width = 2, float length = 2, float height = 2, const Matrix3& tm = Matrix3()) {
    return test_scene::BoxNode(width, length, height, tm);
  }
  // A plane in XY facing +Z, UVs in channel 1.
  static INode* MakePlane(float width, float length, int segments = 1, const Matrix3& tm = Matrix3()) {
    return test_scene::PlaneNode(width, length, segments, tm);
  }
  // A triangle object node whose mesh the caller fills.
  static INode* MakeTriNode(TriObject** triOut) {
    TriObject* tri = CreateNewTriObject();
    *triOut = tri;
    return NodeOf(tri);
  }

  // Puts nodes into entries of the source table (and refreshes the slots).
  static void SetSources(VerrandorPainter& painter, std::initializer_list<std::pair<int, INode*>> entries) {
    for (const auto& [entry, node] : entries) painter.pblock->SetValue(kPainterObjects, 0, node, entry);
    Interval valid = FOREVER;
    painter.RebuildSourceSlots(0, valid);
  }

  static PaintedInstance Instance(int32_t sourceIndex, const Matrix3& tm = Matrix3(), int32_t random = 0) {
    PaintedInstance instance;
    instance.tm = tm;
    instance.sourceIndex = sourceIndex;
    instance.random = random;
    return instance;
  }
  static void SetInstances(VerrandorPainter& painter, const std::vector<PaintedInstance>& list) {
    std::unique_ptr<PaintedInstance[]> array(new PaintedInstance[list.size()]);
    std::copy(list.begin(), list.end(), array.get());
    painter.SetInstances(std::move(array), static_cast<int32_t>(list.size()));
  }
  static std::vector<PaintedInstance> Instances(const VerrandorPainter& painter) {
    return std::vector<PaintedInstance>(painter.instances.get(), painter.instances.get() + painter.instanceCount);
  }
};

// A source list whose rows show the given entries, the marked ones selected.
struct Row {
  int entry;
  bool selected;
};
inline std::unique_ptr<PainterListBox> List(std::initializer_list<Row> rows) {
  auto list = std::make_unique<PainterListBox>();
  for (const Row& row : rows) {
    SurfaceRow* written = list->GetRow(list->rowCount++);
    written->sourceIndex = row.entry;
    written->selected = row.selected;
  }
  return list;
}

// The four settings of a scatter object's collision switches, and whether they thin its
// instances: only an object that receives collisions loses any.
struct CollisionSwitchCase {
  int generate, receive;
  bool thinned;
};
inline constexpr CollisionSwitchCase kCollisionSwitchCases[] = {{0, 0, false}, {1, 0, false}, {0, 1, true}, {1, 1, true}};

// A collision object of the radius in a node at the origin.
inline void AddCollisionObject(float radius) {
  auto* collision = new VerrandorCollision();
  collision->pblock->SetValue(kCollisionObjectRadius, 0, radius);
  GetCOREInterface()->CreateObjectNode(collision);
}

inline bool Near(const Matrix3& a, const Matrix3& b, float tolerance = 1e-4f) {
  for (int row = 0; row < 4; ++row)
    if ((a.GetRow(row) - b.GetRow(row)).Length() > tolerance) return false;
  return true;
}

}  // namespace verrandor::painter_test

// The host's answers to a sub-object transform: the nodes it works on with their modifier
// contexts, and the axis system each sub-object turns about.
#include <gtest/gtest.h>

#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/primitive_objects.h"
#include "support/fresh_host.h"

namespace {

class SubObjectAxesTest : public FreshHost {
 protected:
  Interface* core = GetCOREInterface();
  INode* NewNode() {
    return core->CreateObjectNode(static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID)));
  }
};

TEST_F(SubObjectAxesTest, ModContextsAreTheSelectedNodesInOrderWithNullContexts) {
  INode* a = NewNode();
  INode* b = NewNode();
  // Both lists start with stale entries and nothing is selected, so they come back empty only if
  // the call clears them.
  ModContextList list{nullptr, nullptr, nullptr};
  INodeTab nodes{a};
  core->GetModContexts(list, nodes);
  EXPECT_TRUE(list.empty()) << "the lists are emptied first";
  EXPECT_TRUE(nodes.empty());

  core->SelectNode(b);
  // The second argument of 0 keeps the existing selection. The nodes are then expected as b, a:
  // the order of selection, not of creation.
  core->SelectNode(a, 0);
  core->GetModContexts(list, nodes);
  EXPECT_EQ(nodes, (INodeTab{b, a}));
  EXPECT_EQ(list, (ModContextList{nullptr, nullptr}));
}

TEST_F(SubObjectAxesTest, TransformAxisIsTheNodeTransformUnlessATestAnswers) {
  INode* node = NewNode();
  const Matrix3 placed = RotateZMatrix(0.5f) * TransMatrix(Point3(1, 2, 3));
  node->SetNodeTM(0, placed);
  // Starts FALSE so that the TRUE below must have been written by the call.
  BOOL local = FALSE;
  EXPECT_EQ(core->GetTransformAxis(node, 4, &local), node->GetNodeTM(0));
  EXPECT_TRUE(local);
  EXPECT_EQ(core->GetTransformAxis(nullptr, 0), Matrix3());

  // The installed function replaces the host's own answer. It puts the sub-object index into x, so
  // asking for 7 and getting (7,0,0) shows that the index is passed through.
  host_testing::SetTransformAxisAnswer([](INode*, int subIndex) { return TransMatrix(Point3(subIndex, 0, 0)); });
  EXPECT_EQ(core->GetTransformAxis(node, 7), TransMatrix(Point3(7, 0, 0)));
  host_testing::ResetHost();
  EXPECT_EQ(core->GetTransformAxis(nullptr, 7), Matrix3()) << "a reset host answers for itself again";
}

}  // namespace

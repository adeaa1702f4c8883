// The Multi/Sub-Object material: slots of sub-materials and names, the colour a material id
// picks, clones, and a scene-file round trip.
#include <gtest/gtest.h>

#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "host/shade_context.h"
#include "host/scene_file.h"
#include "support/fresh_host.h"

namespace {

// Builds materials through the host's class registry, as the application would, and hangs them on
// nodes so that something references them.
class MultiMtlTest : public FreshHost {
 protected:
  Mtl* Standard(const char* name, Color diffuse) {
    auto* material = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
    material->SetName(HostString(name).c_str());
    // The colour goes into the parameter block at time 0, and GetDiffuse and Shade are expected to
    // take it from there.
    material->GetParamBlock(0)->SetValue(kStandardMtlDiffuse, 0, diffuse);
    return material;
  }
  // A node holding a box, so that the scene owns what the material references.
  INode* Holder(Mtl* material) {
    INode* node = GetCOREInterface()->CreateObjectNode(static_cast<Object*>(
        GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID)));
    node->SetMtl(material);
    return node;
  }
};

TEST_F(MultiMtlTest, SlotsHoldSubMaterialsAndNamesAndAMaterialIdPicksOneModuloTheCount) {
  MultiMtl* multi = NewDefaultMultiMtl();
  Holder(multi);
  EXPECT_EQ(multi->ClassID(), Class_ID(MULTI_CLASS_ID, 0));
  EXPECT_EQ(multi->SuperClassID(), MATERIAL_CLASS_ID);
  EXPECT_EQ(multi->NumSubMtls(), 0) << "a new one has no slots";
  // Without slots there is no count to take the id modulo of, so the material must fall back to
  // mid grey.
  EXPECT_EQ(multi->GetDiffuse(3), Color(0.5f, 0.5f, 0.5f));

  multi->SetNumSubMtls(3);
  // Slot 1 is left empty on purpose, to cover the grey fallback beside two filled slots.
  Mtl* red = Standard("Red", Color(1, 0, 0));
  Mtl* blue = Standard("Blue", Color(0, 0, 1));
  multi->SetSubMtlAndName(0, red, _M("Red slot"));
  multi->SetSubMtlAndName(2, blue, _M("Blue slot"));
  multi->SetSubMtlAndName(3, red, _M("outside"));  // ignored
  EXPECT_EQ(multi->NumSubMtls(), 3);
  EXPECT_EQ(multi->GetSubMtl(0), red);
  EXPECT_EQ(multi->GetSubMtl(1), nullptr);
  EXPECT_EQ(multi->GetSubMtl(3), nullptr);
  EXPECT_EQ(multi->GetSubMtl(-1), nullptr);
  EXPECT_EQ(Utf8String(multi->GetSubMtlSlotName(2)), "Blue slot");
  EXPECT_EQ(multi->GetDiffuse(5), Color(0, 0, 1)) << "id 5 shows slot 5 mod 3";
  EXPECT_EQ(multi->GetDiffuse(1), Color(0.5f, 0.5f, 0.5f)) << "an empty slot";
  // Only slot 0 refers to red. A second dependent would mean that the ignored call for slot 3 had
  // still made a reference.
  EXPECT_EQ(red->NumDependents(), 1);
  ShadeContext sc;
  // Id 5 with three slots picks 5 mod 3 = 2, the blue one; id 4 further down picks the empty slot
  // 1.
  sc.mtlNum = 5;
  Interval valid = FOREVER;
  multi->Update(0, valid);
  multi->Shade(sc);
  EXPECT_EQ(sc.out.c, Color(0, 0, 1)) << "the sub-material shades its faces";
  sc.mtlNum = 4;
  multi->Shade(sc);
  EXPECT_EQ(sc.out.c, Color(0.5f, 0.5f, 0.5f)) << "an empty slot shades mid grey";

  // Shrinking drops slots 1 and 2 and keeps slot 0. The number of references follows the number of
  // slots, so it must fall to 1 as well.
  multi->SetNumSubMtls(1);
  EXPECT_EQ(multi->NumSubMtls(), 1);
  EXPECT_EQ(multi->GetSubMtl(0), red);
  EXPECT_EQ(multi->NumRefs(), 1);
}

TEST_F(MultiMtlTest, ClonesCopyTheSlotsAndASceneFileKeepsThem) {
  MultiMtl* multi = NewDefaultMultiMtl();
  multi->SetName(_M("Collapsed"));
  // Three slots with the middle one unused make the clone and the file keep a gap; closing it up
  // would move Green to slot 1.
  multi->SetNumSubMtls(3);
  multi->SetSubMtlAndName(0, Standard("Red", Color(1, 0, 0)), _M("Red"));
  multi->SetSubMtlAndName(2, Standard("Green", Color(0, 1, 0)), _M("Green"));
  // The node gets a name because the lookup after loading finds the material through it.
  Holder(multi)->SetName(_M("Holder"));

  RemapDir remap;
  auto* copy = static_cast<MultiMtl*>(multi->Clone(remap));
  // The clone needs a node of its own, since the first one references only the original.
  Holder(copy);
  ASSERT_EQ(copy->NumSubMtls(), 3);
  // Different pointers with equal colours show that the sub-materials were copied and not shared
  // between the two materials.
  EXPECT_NE(copy->GetSubMtl(0), multi->GetSubMtl(0)) << "sub-materials are cloned";
  EXPECT_EQ(copy->GetSubMtl(0)->GetDiffuse(), Color(1, 0, 0));
  EXPECT_EQ(Utf8String(copy->GetSubMtlSlotName(2)), "Green");

  ISave isave;
  std::string error;
  ASSERT_TRUE(SaveScene(isave, error)) << error;
  ASSERT_TRUE(LoadScene(isave.Data(), error)) << error;
  // The checks go through the node found by name and not through the pointers made above. The
  // dynamic_cast gives null if the file brought back a material of another class.
  auto* loaded = dynamic_cast<MultiMtl*>(GetCOREInterface()->GetINodeByName(_M("Holder"))->GetMtl());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Utf8String(loaded->GetName()), "Collapsed");
  ASSERT_EQ(loaded->NumSubMtls(), 3);
  EXPECT_EQ(Utf8String(loaded->GetSubMtl(0)->GetName()), "Red");
  EXPECT_EQ(loaded->GetSubMtl(1), nullptr);
  EXPECT_EQ(loaded->GetSubMtl(2)->GetDiffuse(), Color(0, 1, 0));
  EXPECT_EQ(Utf8String(loaded->GetSubMtlSlotName(0)), "Red");
}

}  // namespace

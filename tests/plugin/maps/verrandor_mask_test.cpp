// The mask map: the product of its textures in use, each optionally inverted; its textures
// as references 1 to 8; its mental ray translation; and the map in a scene file.
#include "maps/verrandor_mask.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/host_maps.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "host/scene_file.h"
#include "map_test_support.h"
#include "maps/verrandor_tex.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

using map_test::SolidMap;

// Gives each test a fresh host and one mask, created with the fixture object. TearDown deletes
// whatever mask points to, so a test that hands its mask to another owner or deletes it must put a
// live one in its place.
class VerrandorMaskTest : public FreshHost {
 protected:
  void TearDown() override {
    // The mask goes first, while the host it was made in is still up.
    mask->DeleteThis();
    FreshHost::TearDown();
  }
  // A texture in slot k (1..8), held by the mask.
  SolidMap* Texture(int k, AColor color, float mono = 1.0f) {
    auto* texture = new SolidMap(color, mono);
    mask->pblock->SetValue(MaskTextureParam(k), 0, static_cast<Texmap*>(texture));
    return texture;
  }
  // Writes the parameter block alone. The mask works from its own copies of the flags, so a test
  // has to call UpdateAt, or Validity, before evaluation follows the new values.
  void SetFlags(int k, bool use, bool invert) {
    mask->pblock->SetValue(MaskUseParam(k), 0, use ? 1 : 0);
    mask->pblock->SetValue(MaskInvertParam(k), 0, invert ? 1 : 0);
  }
  void UpdateAt(TimeValue t) {
    Interval valid = FOREVER;
    mask->Update(t, valid);
  }

  VerrandorMask* mask = new VerrandorMask;
};

TEST_F(VerrandorMaskTest, TheProductOfTheTexturesInUseEachOptionallyInverted) {
  struct Slot {
    int k;
    AColor color;
    float mono;
    bool use, invert;
  };
  // Inverting takes one minus the value, for the colour channels and for mono. In "one inverted",
  // 0.5, 0.25, 1 becomes 0.5, 0.75, 0 and mono 0.4 becomes 0.6. The expected alpha stays 1 even
  // where the texture has 0.1. With no texture in use the product is its neutral value, white and
  // 1.
  const struct {
    const char* what;
    std::vector<Slot> slots;
    AColor color;
    float mono;
  } cases[] = {
      {"no texture", {}, AColor(1, 1, 1, 1), 1.0f},
      {"one", {{1, AColor(0.5f, 0.25f, 1, 0.1f), 0.4f, true, false}}, AColor(0.5f, 0.25f, 1, 1), 0.4f},
      {"one inverted", {{4, AColor(0.5f, 0.25f, 1, 0.1f), 0.4f, true, true}}, AColor(0.5f, 0.75f, 0, 1), 0.6f},
      {"two",
       {{2, AColor(0.5f, 0.5f, 0.5f, 1), 0.5f, true, false}, {8, AColor(0.5f, 1, 0.25f, 1), 0.25f, true, false}},
       AColor(0.25f, 0.5f, 0.125f, 1), 0.125f},
      {"one of two off",
       {{2, AColor(0.5f, 0.5f, 0.5f, 1), 0.5f, false, false}, {3, AColor(0.5f, 1, 0.25f, 1), 0.25f, true, true}},
       AColor(0.5f, 0, 0.75f, 1), 0.75f},
      {"all off", {{5, AColor(0, 0, 0, 1), 0.0f, false, true}}, AColor(1, 1, 1, 1), 1.0f},
  };
  for (const auto& c : cases) {
    // A new mask for each case, so that textures and flags of the case before do not enter the
    // product.
    mask->DeleteThis();
    mask = new VerrandorMask;
    std::vector<SolidMap*> textures;
    for (const Slot& slot : c.slots) {
      textures.push_back(Texture(slot.k, slot.color, slot.mono));
      SetFlags(slot.k, slot.use, slot.invert);
    }
    UpdateAt(0);
    ShadeContext sc;
    // The channels are sums and products of binary fractions, so exact comparison holds. Mono uses
    // 0.4 and 0.6, which a float can't hold exactly, hence the tolerant check.
    EXPECT_EQ(mask->EvalColor(sc), c.color) << c.what;
    EXPECT_FLOAT_EQ(mask->EvalMono(sc), c.mono) << c.what;
    for (size_t i = 0; i < textures.size(); ++i)
      if (!c.slots[i].use) {
        EXPECT_EQ(textures[i]->evaluations, 0) << c.what << ": a texture switched off is not evaluated";
        EXPECT_EQ(textures[i]->updates, 0) << c.what << ": nor updated";
      } else {
        // One update from UpdateAt and no more: evaluating colour and mono must not update the
        // texture again.
        EXPECT_EQ(textures[i]->updates, 1) << c.what;
      }
  }
}

TEST_F(VerrandorMaskTest, TheFlagsFollowTheBlockOnlyThroughUpdate) {
  SolidMap* texture = Texture(1, AColor(0.5f, 0.5f, 0.5f, 1));
  ShadeContext sc;
  SetFlags(1, true, true);
  EXPECT_EQ(mask->EvalColor(sc), AColor(0.5f, 0.5f, 0.5f, 1)) << "before Update, the flags of construction";
  EXPECT_EQ(mask->Validity(0), FOREVER);
  // The count also covers the evaluation above: had EvalColor updated the texture too, it would be
  // 2 here.
  EXPECT_EQ(texture->updates, 1) << "Validity updates";
  // The mask's own flag array counts from 0, so slot 1 of the block is element 0.
  EXPECT_EQ(mask->invertTexture[0], 1);
}

// Two numberings meet here: texture slot k is reference k and sub-animation k, but sub-texture k -
// 1. Slot 3 is therefore GetReference(3) and GetSubTexmap(2).
TEST_F(VerrandorMaskTest, TexturesAreReferencesOneToEight) {
  SolidMap* third = Texture(3, AColor());
  EXPECT_EQ(mask->GetReference(3), third);
  EXPECT_EQ(mask->GetSubTexmap(2), third);
  auto* first = new SolidMap;
  mask->SetSubTexmap(0, first);
  EXPECT_EQ(mask->GetReference(1), first);
  // Setting a sub-texture goes through to the parameter block, so the two views of a slot can't
  // disagree.
  EXPECT_EQ(mask->pblock->GetTexmap(MaskTextureParam(1)), first);
  auto* stray = new SolidMap;
  mask->SetSubTexmap(8, stray);
  mask->SetSubTexmap(-1, stray);
  // No dependents means the mask took no reference in either call, which leaves the test to delete
  // the texture itself.
  EXPECT_EQ(stray->NumDependents(), 0) << "indices outside 0..7 change nothing";
  stray->DeleteThis();
  EXPECT_EQ(mask->GetSubTexmap(8), nullptr);
  EXPECT_EQ(mask->GetSubTexmap(-1), nullptr);
  EXPECT_EQ(mask->GetReference(9), nullptr);
  EXPECT_EQ(mask->NumRefs(), 9);
  EXPECT_EQ(mask->NumSubs(), 9);
  EXPECT_EQ(mask->NumSubTexmaps(), 8);
  EXPECT_EQ(mask->SubAnim(3), third);
  EXPECT_EQ(Utf8String(mask->SubAnimName(0)), "Pr");
  EXPECT_EQ(Utf8String(mask->SubAnimName(1)), "MultTexture1");
  EXPECT_EQ(Utf8String(mask->SubAnimName(8)), "MultTexture8");
  EXPECT_EQ(Utf8String(mask->GetSubTexmapSlotName(0)), "MultTexture1");
  EXPECT_EQ(Utf8String(mask->GetSubTexmapSlotName(7)), "MultTexture8");
  EXPECT_EQ(mask->SubTexmapOn(5), 1);
  EXPECT_EQ(mask->GetInterface(IMRSHADERTRANSLATION_INTERFACE_ID), static_cast<imrShaderTranslation*>(mask));

  // The rollout's texture button of the slot is refreshed.
  ParamDlg* dialog = mask->CreateParamDlg(nullptr, nullptr);
  // Sub-texture 4 is slot 5, so the parameter marked for redrawing must be that of slot 5. The
  // rollout has to be open for this, as the check reads it from the block's map.
  mask->SetSubTexmap(4, nullptr);
  ParamID refreshed = mask->pblock->GetMap(0)->LastInvalidatedID();
  EXPECT_EQ(refreshed, MaskTextureParam(5));
  EXPECT_NE(mask->pblock->GetMap(0)->GetHWnd(), nullptr);
  dialog->DeleteThis();
}

// The copy is deep. A different pointer with the same colour shows that the texture was cloned and
// not shared, and an empty slot stays empty in the clone.
TEST_F(VerrandorMaskTest, ACloneClonesItsTextures) {
  SolidMap* texture = Texture(2, AColor(0.5f, 0.5f, 0.5f, 1));
  SetFlags(2, true, true);
  mask->SetName(_M("Blend"));
  RemapDir remap;
  auto* clone = static_cast<VerrandorMask*>(mask->Clone(remap));
  EXPECT_EQ(Utf8String(clone->GetName()), "Blend");
  ASSERT_NE(clone->GetSubTexmap(1), nullptr);
  EXPECT_NE(clone->GetSubTexmap(1), texture);
  EXPECT_EQ(static_cast<SolidMap*>(clone->GetSubTexmap(1))->color, texture->color);
  EXPECT_EQ(clone->pblock->GetInt(MaskInvertParam(2)), 1);
  EXPECT_EQ(clone->GetSubTexmap(0), nullptr);
  clone->DeleteThis();
}

// The shader takes three parameters a slot: texture, use, invert, starting at 3 * (k - 1). Slot 1
// is at 0, 1, 2 and slot 3 at 6, 7, 8. Slot 1 keeps its default flags, in use and not inverted,
// while slot 3 has both turned round.
TEST_F(VerrandorMaskTest, TranslatesToTheShaderVerrandorMaskWithEverySlot) {
  MentalRayTranslator translator;
  translator.Declare(map_test::MaskShaderDeclaration());
  SolidMap* first = Texture(1, AColor());
  SolidMap* third = Texture(3, AColor());
  SetFlags(3, false, true);
  Interval valid = FOREVER;
  imrShader* shader = translator.Translate(*mask, 0, valid);
  ASSERT_NE(shader, nullptr);
  // The mask has no name of its own, which leaves two spaces between the class name and the
  // bracket.
  EXPECT_STREQ(shader->GetName(), _M("VerrandorMask  (VerrandorMask)"));
  IParamBlock2* b = shader->GetParametersParamBlock();
  EXPECT_EQ(b->GetTexmap(0), first);
  EXPECT_EQ(b->GetTexmap(3), nullptr);
  EXPECT_EQ(b->GetTexmap(6), third) << "handed over even while switched off";
  EXPECT_EQ(b->GetInt(7), 0);
  EXPECT_EQ(b->GetInt(8), 1);
  EXPECT_EQ(b->GetInt(1), 1);
  EXPECT_EQ(b->GetInt(2), 0);
  EXPECT_EQ(third->updates, 0) << "a texture switched off is not updated";
}

// Render threads evaluate a prepared mask of a colour-variation map at once; each sees what
// one thread sees.
TEST_F(VerrandorMaskTest, RenderThreadsEvaluateAtOnce) {
  Texture(1, AColor(0.5f, 0.75f, 1.0f, 1));
  auto* variation = new VerrandorTex;
  mask->pblock->SetValue(MaskTextureParam(2), 0, static_cast<Texmap*>(variation));
  SetFlags(2, true, true);
  // The one Update is made before any thread starts. From here on the threads just evaluate, so
  // the mask and its textures must not change state in EvalColor.
  UpdateAt(0);
  constexpr int kPoints = 500;
  std::vector<AColor> expected;
  for (int i = 0; i < kPoints; ++i) {
    // The factor spreads the instance seeds, so neighbouring points are different instances. The
    // largest, 499 * 7919 = 3951581, fits an int easily.
    map_test::InstanceQueryContext sc(Point3(0.5f, 0.5f, 0.5f), i * 7919);
    expected.push_back(mask->EvalColor(sc));
  }
  std::vector<std::thread> threads;
  // One counter for each thread, so that no two threads write the same element and no lock is
  // needed. The counters are read after the joins.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPoints; ++i) {
        // The context is local to the evaluation. What the threads share is the mask and the
        // expected colours, which they read.
        map_test::InstanceQueryContext sc(Point3(0.5f, 0.5f, 0.5f), i * 7919);
        if (!(mask->EvalColor(sc) == expected[i])) ++mismatches[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST_F(VerrandorMaskTest, AMaterialsMaskKeepsItsTexturesInAScene) {
  ClassDirectory& classes = GetCOREInterface()->GetDllDir().ClassDir();
  // Loading creates objects from the class IDs in the scene, so the mask and the host's maps must
  // be in the directory by then.
  classes.AddClass(GetVerrandorMaskDesc());
  RegisterHostMapClasses(classes);
  auto* checker = static_cast<Texmap*>(GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
  mask->pblock->SetValue(MaskTextureParam(6), 0, checker);
  SetFlags(6, true, true);
  // Slot 2 has no texture, so this checks that a flag is kept even for an empty slot.
  SetFlags(2, false, false);
  auto* material = static_cast<Mtl*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID));
  material->GetParamBlock(0)->SetValue(kStandardMtlDiffuseMap, 0, static_cast<Texmap*>(mask));
  auto* box = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
  INode* node = GetCOREInterface()->CreateObjectNode(box);
  node->SetName(_M("Crate"));
  node->SetMtl(material);
  mask = new VerrandorMask;  // the scene holds the first one; TearDown deletes this one

  ISave isave;
  std::string error;
  ASSERT_TRUE(SaveScene(isave, error)) << error;
  ASSERT_TRUE(LoadScene(isave.Data(), error)) << error;
  // The loaded objects are new ones, so the test finds its way from the node's name down to the
  // mask and leaves the pointers from before the save alone.
  INode* loaded = GetCOREInterface()->GetINodeByName(_M("Crate"));
  ASSERT_NE(loaded, nullptr);
  auto* loadedMask =
      dynamic_cast<VerrandorMask*>(loaded->GetMtl()->GetParamBlock(0)->GetTexmap(kStandardMtlDiffuseMap));
  ASSERT_NE(loadedMask, nullptr);
  ASSERT_NE(loadedMask->GetSubTexmap(5), nullptr);
  EXPECT_EQ(loadedMask->GetSubTexmap(5)->ClassID(), CHECKER_MAP_CLASS_ID);
  EXPECT_EQ(loadedMask->pblock->GetTexmap(MaskTextureParam(6)), loadedMask->GetSubTexmap(5));
  for (int k : {1, 2, 3, 4, 5, 7, 8}) EXPECT_EQ(loadedMask->GetSubTexmap(k - 1), nullptr) << k;
  EXPECT_EQ(loadedMask->pblock->GetInt(MaskInvertParam(6)), 1);
  EXPECT_EQ(loadedMask->pblock->GetInt(MaskUseParam(2)), 0);
  // Slot 1 was left untouched and must come back with its default, in use.
  EXPECT_EQ(loadedMask->pblock->GetInt(MaskUseParam(1)), 1);
}

}  // namespace
}  // namespace verrandor

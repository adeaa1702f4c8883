// The paint object as the host sees it: queries, its descriptor (library entry 5), switching it
// on and off, clones, creation with the mouse, the edit phase and its command modes, the cached
// display values and the animation settings.
#include <gtest/gtest.h>

#include "host/creation_driver.h"
#include "host/host_testing.h"
#include "host/plugin_api.h"
#include "painter_test_support.h"
#include "plugin/class_ids.h"

// Declared at global scope, since inside the namespace it would name a different function. The
// descriptor test calls it by index, as the host does with a plugin library.
DLLEXPORT ClassDesc* LibClassDesc(int i);

namespace verrandor {
namespace {

using painter_test::PainterTest;

TEST_F(PainterTest, HostQueries) {
  VerrandorPainter* painter = MakePainter();
  MSTR name;
  painter->GetClassName(name);
  EXPECT_EQ(Utf8String(name), "VerrandorPainter");
  painter->InitNodeName(name);
  EXPECT_EQ(Utf8String(name), "VerrandorPainter_");
  EXPECT_EQ(painter->SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(painter->ClassID(), VERRANDOR_PAINTER_CLASS_ID);
  ASSERT_NE(painter->pblock, nullptr);
  EXPECT_EQ(painter->pblock->ID(), 5);
  EXPECT_EQ(painter->NumRefs(), 1);
  EXPECT_EQ(painter->NumSubs(), 1);
  EXPECT_EQ(painter->NumParamBlocks(), 1);
  // The painter has one reference, and these getters ignore the index: even 1 and -1 return the
  // one parameter block.
  for (int i : {0, 1, -1}) {
    EXPECT_EQ(painter->GetReference(i), painter->pblock) << i;
    EXPECT_EQ(painter->SubAnim(i), painter->pblock) << i;
    EXPECT_EQ(Utf8String(painter->SubAnimName(i)), "VerrandorPainter") << i;
    EXPECT_EQ(painter->GetParamBlock(i), painter->pblock) << i;
  }
  // Unlike the index getters, the lookup by ID does compare: the block's ID is 5, and 0 finds
  // nothing.
  EXPECT_EQ(painter->GetParamBlockByID(5), painter->pblock);
  EXPECT_EQ(painter->GetParamBlockByID(0), nullptr);
  // A new painter goes to the front of the list, so the one just made is the head.
  EXPECT_EQ(objectListHead, painter) << "linked into the list of live objects";
  EXPECT_EQ(painter->instanceCount, 0);
  EXPECT_EQ(painter->instances, nullptr);
  EXPECT_EQ(painter->iconSize, 10.0f);
  EXPECT_EQ(painter->subObjectLevel, 0);

  View view;
  // Starts as TRUE so that the check below proves the call cleared it. The mesh returned is a
  // member of the painter, so the caller must not delete it.
  BOOL needDelete = TRUE;
  EXPECT_EQ(painter->GetRenderMesh(0, nullptr, view, needDelete), &painter->renderMesh);
  EXPECT_FALSE(needDelete);
  EXPECT_EQ(painter->renderMesh.getNumFaces(), 0);
}

TEST_F(PainterTest, ClassDescriptorIsLibraryEntryFive) {
  ClassDesc* desc = LibClassDesc(5);
  // Both routes must give the same descriptor object, not just an equal one.
  ASSERT_EQ(desc, GetVerrandorPainterDesc());
  EXPECT_TRUE(desc->IsPublic());
  EXPECT_STREQ(desc->ClassName(), _M("VerrandorPainter"));
  EXPECT_STREQ(GetVerrandorPainterDesc()->InternalName(), _M("VerrandorPainter"));
  EXPECT_STREQ(desc->Category(), _M("Verrandor"));
  EXPECT_EQ(desc->SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(desc->ClassID(), VERRANDOR_PAINTER_CLASS_ID);
  EXPECT_EQ(GetVerrandorPainterDesc()->GetParamBlockDescByID(5), GetVerrandorPainterParamBlockDesc());

  // Creation by class ID relies on the descriptor that the fixture's SetUp added to the class
  // directory.
  auto* made = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, VERRANDOR_PAINTER_CLASS_ID));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassID(), VERRANDOR_PAINTER_CLASS_ID);
  // Putting the object in a node hands it to the scene, which then owns it.
  GetCOREInterface()->CreateObjectNode(made);
}

// Mode 0 switches off, 1 switches on and 2 toggles. Mode 7 is tried while the painter is off,
// where either switching on or toggling would show.
TEST_F(PainterTest, SetOnSwitchesAtTheCurrentTime) {
  VerrandorPainter* painter = MakePainter();
  EXPECT_TRUE(painter->IsOn()) << "a new painter is on";
  painter->SetOn(2);
  EXPECT_FALSE(painter->IsOn());
  painter->SetOn(2);
  EXPECT_TRUE(painter->IsOn()) << "mode 2 twice restores the first value";
  painter->SetOn(0);
  EXPECT_FALSE(painter->IsOn());
  painter->SetOn(7);
  EXPECT_FALSE(painter->IsOn()) << "other modes change nothing";
  painter->SetOn(1);
  EXPECT_TRUE(painter->IsOn());
}

TEST_F(PainterTest, ACloneHasTheSameParametersAndNoInstances) {
  VerrandorPainter* painter = MakePainter();
  INode* stone = MakeBox();
  SetSources(*painter, {{2, stone}});
  painter->pblock->SetValue(kPainterBrushRadius, 0, 12.0f);
  // 500 painted instances on the original make the empty copy below a real result; the original
  // must still have them afterwards.
  SetInstances(*painter, std::vector<PaintedInstance>(500, Instance(2)));

  RemapDir remap;
  auto* copy = static_cast<VerrandorPainter*>(painter->Clone(remap));
  ASSERT_NE(copy, nullptr);
  // The copy needs a node as well, so that the scene owns it.
  GetCOREInterface()->CreateObjectNode(copy);
  EXPECT_EQ(remap.FindMapping(painter), copy);
  // With a shared block the parameter checks below would compare the painter with itself, so the
  // test stops here if the blocks are the same.
  ASSERT_NE(copy->pblock, painter->pblock);
  // The copy refers to the same source node in the same entry; the node itself is not cloned.
  EXPECT_EQ(copy->pblock->GetINode(kPainterObjects, 0, 2), stone);
  EXPECT_FLOAT_EQ(copy->pblock->GetFloat(kPainterBrushRadius), 12.0f);
  EXPECT_EQ(copy->instanceCount, 0);
  EXPECT_EQ(copy->instances, nullptr);
  EXPECT_EQ(painter->instanceCount, 500);
}

TEST_F(PainterTest, CreationPlacesTheIconAndDragsItsSize) {
  const struct {
    const char* name;
    IPoint2 to;
    float size;
  } cases[] = {{"a click", {10, 20}, 10.0f}, {"points 5 apart", {13, 24}, 5.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* painter = new VerrandorPainter();
    INode* node = c.to == IPoint2(10, 20) ? CreateByClick(painter, IPoint2(10, 20))
                                          : CreateByDrag(painter, IPoint2(10, 20), c.to);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(painter->pblock->GetFloat(kPainterDummySize), c.size);
    // The node sits at the snapped point of the press in both cases, not where the drag ended.
    IPoint2 snapped;
    EXPECT_EQ(node->GetNodeTM(0).GetTrans(),
              GetCOREInterface()->GetActiveViewExp().SnapPoint(IPoint2(10, 20), snapped));
  }
}

TEST_F(PainterTest, TheEditPhaseOpensTheRolloutsAndFreesItsCommandModes) {
  VerrandorPainter* painter = MakePainter();
  Interface* core = GetCOREInterface();
  // Taken as a baseline, so command modes that already exist don't affect the counts.
  const int modesBefore = host_testing::LiveCommandModes();
  EXPECT_EQ(PainterEditingInterface(), nullptr);

  painter->BeginEditParams(core, 0, nullptr);
  EXPECT_EQ(PainterEditingInterface(), core);
  EXPECT_EQ(host_testing::LiveCommandModes(), modesBefore + 6);
  for (MapID map = 0; map < 6; ++map) EXPECT_NE(painter->pblock->GetMap(map), nullptr) << map;
  IParamMap2* preview = painter->pblock->GetMap(kPainterMapPreview);
  // Only the difference is checked, because opening the rollouts may already have invalidated
  // controls.
  const int before = preview->ParamInvalidations();
  painter->pblock->SetValue(kPainterDummySize, 0, 3.0f);
  EXPECT_EQ(preview->ParamInvalidations(), before + 1) << "a change refreshes its control";
  EXPECT_EQ(preview->LastInvalidatedID(), kPainterDummySize);

  painter->EndEditParams(core, 0, nullptr);
  EXPECT_EQ(PainterEditingInterface(), nullptr);
  EXPECT_EQ(host_testing::LiveCommandModes(), modesBefore) << "the six modes go with the edit phase";
  EXPECT_EQ(painter->pblock->GetMap(0), nullptr);
}

TEST_F(PainterTest, ObjectValidityCachesTheDisplayValuesAtTimeZero) {
  VerrandorPainter* painter = MakePainter();
  IParamBlock2* block = painter->pblock;
  block->SetValue(kPainterIsOn, 0, 0);
  block->SetValue(kPainterDummySize, 0, 4.0f);
  block->SetValue(kPainterPreviewType, 0, 1);
  block->SetValue(kPainterPreviewPointCount, 0, 2.5f);
  block->SetValue(kPainterBrushRadius, 0, 30.0f);
  INode* stone = MakeBox();
  block->SetValue(kPainterObjects, 0, stone, 4);
  // Called for its side effect of refreshing the cached fields; the returned interval isn't used.
  // The time passed is 160, yet the values checked are those set at time 0.
  painter->ObjectValidity(160);
  EXPECT_EQ(painter->isOn, 0);
  EXPECT_EQ(painter->iconSize, 4.0f);
  EXPECT_EQ(painter->previewType, 1);
  EXPECT_EQ(painter->previewPointCount, 2.5f);
  EXPECT_EQ(painter->brushRadius, 30.0f);
  EXPECT_EQ(painter->sourceSlots[4].node, stone) << "the slots are refreshed";
}

TEST_F(PainterTest, AnimationSettingsAreReadAtTimeZero) {
  VerrandorPainter* painter = MakePainter();
  IParamBlock2* block = painter->pblock;
  painter->ReadAnimSettings();
  EXPECT_EQ(painter->animSettings.samples, 1);
  EXPECT_EQ(painter->animSettings.type, 1);
  EXPECT_EQ(painter->animSettings.offsetFrom, 0);
  EXPECT_EQ(painter->animSettings.offsetTo, 16000);
  block->SetValue(kPainterAnimationSamples, 0, 7);
  block->SetValue(kPainterAnimationSpeed, 0, 2.0f);
  block->SetValue(kPainterAnimationType, 0, 2);
  block->SetValue(kPainterEnableFractionalFrame, 0, 1);
  block->SetValue(kPainterAnimationOffsetFrom, 0, 100);
  block->SetValue(kPainterAnimationOffsetTo, 0, 900);
  painter->ReadAnimSettings();
  // A reference to the painter's own settings, so a later ReadAnimSettings changes what it shows.
  const ScatterAnimSettings& anim = painter->animSettings;
  EXPECT_EQ(anim.samples, 7);
  EXPECT_EQ(anim.speed, 2.0f);
  EXPECT_EQ(anim.type, 2);
  EXPECT_EQ(anim.fractionalFrames, 1);
  EXPECT_EQ(anim.offsetFrom, 100);
  EXPECT_EQ(anim.offsetTo, 900);
  // From and to are now both 100. The samples parameter is still 7, but an empty offset range
  // brings the result down to 1.
  block->SetValue(kPainterAnimationOffsetTo, 0, 100);
  painter->ReadAnimSettings();
  EXPECT_EQ(painter->animSettings.samples, 1) << "equal offsets give one sample";
}

}  // namespace
}  // namespace verrandor

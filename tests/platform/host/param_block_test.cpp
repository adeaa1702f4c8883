/*
 * Exercises a parameter block through its interface: typed values, keys, notifications, undo,
 * references, reset and cloning, and then the descriptor that declares its parameters. Most tests
 * start from the fixture's fresh block and check both the values read back and `object->changes`,
 * the list of parameter and table index pairs the owning object was notified of. Animate mode and
 * `theHold` are state shared beyond the block, so a test that turns animate mode on turns it off
 * again, and each `Begin` is closed by `Accept` or `Cancel`. Nodes mostly live on the stack, while
 * texmaps and curves are heap objects that live as long as something refers to them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/hold.h"
#include "host/inode.h"
#include "param_block_fixture.h"

namespace testblock {
namespace {

using ParamBlock = BlockTest;

TEST_F(ParamBlock, NewBlockHoldsTheDeclaredDefaults) {
  struct NumberCase {
    ParamID id;
    int tab;
    float expected;
  };
  // `GetFloat` also reads integer and on/off parameters, which lets one table of floats cover them
  // all.
  for (const NumberCase& c : std::vector<NumberCase>{{kOn, 0, 1}, {kSize, 0, 10}, {kCount, 0, 10000}, {kWeights, 3, 1},
                                                     {kSwitches, 2, 1}, {kAngle, 0, 45}, {kPercent, 0, 0.5f},
                                                     {kDistance, 0, 100}, {kSecondWeights, 0, 7}, {kLevels, 1, 3}})
    EXPECT_EQ(block->GetFloat(c.id, 0, c.tab), c.expected) << "parameter " << c.id << "[" << c.tab << "]";
  EXPECT_EQ(block->GetColor(kTint), Color(1, 1, 0));
  EXPECT_EQ(block->GetColor(kColors, 0, 1), Color(0.5f, 0.25f, 1));
  EXPECT_EQ(block->GetPoint3(kOffset), Point3(1, 2, 3));
  EXPECT_STREQ(block->GetStr(kLabel), _M("none"));
  EXPECT_EQ(block->GetINode(kSurface), nullptr);
  EXPECT_EQ(block->GetTexmap(kMaps, 0, 1), nullptr);
  EXPECT_EQ(block->Count(kNodes), 4);
  EXPECT_EQ(block->Count(kSize), 0) << "a single value";
  // The sum is 11: one surface node, one map, three curves, four nodes and two maps. Each table
  // entry has a reference of its own, even while it is null.
  EXPECT_EQ(block->NumRefs(), 1 + 1 + 3 + 4 + 2) << "nodes, texmaps and reference targets";
}

// The declared range is not applied when a value is set. It is checked when a saved block is
// loaded, so code that calls `SetValue` can store numbers a load would refuse.
TEST_F(ParamBlock, SetValueStoresWhatItIsGivenWithoutClamping) {
  EXPECT_TRUE(block->SetValue(kCount, 0, 65536));
  EXPECT_EQ(block->GetInt(kCount), 65536) << "above the range 0..65535";
  EXPECT_TRUE(block->SetValue(kWeights, 0, 100.0f, 2));
  EXPECT_EQ(block->GetFloat(kWeights, 0, 2), 100.0f);
  EXPECT_EQ(block->GetFloat(kWeights, 0, 1), 1.0f) << "other entries unchanged";
  EXPECT_TRUE(block->SetValue(kSize, 0, -5.0f));
  EXPECT_EQ(block->GetFloat(kSize), -5.0f);
  EXPECT_TRUE(block->SetValue(kLabel, 0, _M("Verrandor_")));
  EXPECT_STREQ(block->GetStr(kLabel), _M("Verrandor_"));
  // A point is accepted for a colour, with x, y and z becoming red, green and blue.
  EXPECT_TRUE(block->SetValue(kTint, 0, Point3(0, 0.5f, 1)));
  EXPECT_EQ(block->GetColor(kTint), Color(0, 0.5f, 1));
}

TEST_F(ParamBlock, ConversionsAndRefusals) {
  struct Case {
    const char* what;
    BOOL result;
    BOOL expected;
  };
  // The sets run while this list is being built, from top to bottom, so all of them are done
  // before the loop checks a result. The order matters: `kSize` becomes 3 first, and the refused
  // colour after it must leave that 3 in place.
  const std::vector<Case> cases = {
      {"float into int truncates", block->SetValue(kCount, 0, 7.9f), TRUE},
      {"int into float", block->SetValue(kSize, 0, 3), TRUE},
      {"single value ignores the tab index", block->SetValue(kDistance, 0, 5.0f, 7), TRUE},
      {"colour into a float", block->SetValue(kSize, 0, Color(1, 0, 0)), FALSE},
      {"number into a string", block->SetValue(kLabel, 0, 1.0f), FALSE},
      {"unknown id", block->SetValue(99, 0, 1.0f), FALSE},
      {"negative id", block->SetValue(-1, 0, 1.0f), FALSE},
      {"table index past the end", block->SetValue(kWeights, 0, 1.0f, 4), FALSE},
      {"negative table index", block->SetValue(kWeights, 0, 1.0f, -1), FALSE},
      {"number into a node", block->SetValue(kSurface, 0, 1), FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_EQ(block->GetInt(kCount), 7);
  EXPECT_EQ(block->GetFloat(kCount), 7.0f);
  EXPECT_EQ(block->GetFloat(kSize), 3.0f);
  // Three of the ten sets are expected to succeed, and they account for the three notifications.
  EXPECT_EQ(object->changes.size(), 3u) << "refused sets notify nothing";
  float unchanged = 42.0f;
  Interval valid = FOREVER;
  // Index 9 is past the four weights. A failed read must leave the caller's variable as it was,
  // hence the recognisable 42.
  EXPECT_FALSE(block->GetValue(kWeights, 0, unchanged, valid, 9));
  EXPECT_EQ(unchanged, 42.0f);
}

TEST_F(ParamBlock, EverySetNotifiesTheOwnerWithTheParameterAndTableIndex) {
  INode node;
  block->SetValue(kSize, 0, 10.0f);  // unchanged value: still a change notification
  block->SetValue(kWeights, 0, 2.0f, 2);
  block->SetValue(kNodes, 0, &node, 1);
  EXPECT_EQ(object->changes, (std::vector<std::pair<ParamID, int>>{{kSize, 0}, {kWeights, 2}, {kNodes, 1}}));
  // The start value matches none of the indexes used above, so reading 1 afterwards shows that the
  // call wrote it.
  int tab = -7;
  EXPECT_EQ(block->LastNotifyParamID(tab), kNodes);
  EXPECT_EQ(tab, 1);
}

TEST_F(ParamBlock, AnimateModeSetsKeysThatInterpolateLinearly) {
  // Animate mode is off and there are no keys, so the time 100 is ignored and the constant itself
  // becomes 20. The set after the check brings it back to 10, the start value for the keyed part.
  block->SetValue(kSize, 100, 20.0f);
  EXPECT_EQ(block->KeyCount(kSize), 0) << "outside animate mode the value changes for all time";
  block->SetValue(kSize, 0, 10.0f);

  AnimateOn();
  // The first key away from time 0 also creates a key at 0 holding the old constant, 10. With the
  // next set at 200 that makes three keys: 10, 20 and 40.
  block->SetValue(kSize, 100, 20.0f);
  block->SetValue(kSize, 200, 40.0f);
  block->SetValue(kOn, 100, 0);        // not animatable: changes for all time
  block->SetValue(kDistance, 0, 8.0f);  // time 0 without keys: the constant changes
  AnimateOff();
  EXPECT_EQ(block->KeyCount(kSize), 3) << "a key at 0 keeps the value from before";
  EXPECT_EQ(block->KeyCount(kOn), 0);
  EXPECT_EQ(block->KeyCount(kDistance), 0);
  EXPECT_EQ(block->GetInt(kOn, 0), 0);

  struct Case {
    TimeValue t;
    float value;
    Interval valid;
  };
  // Outside the keys the nearest key's value holds, so the interval reaches to infinity on that
  // side. Between the first and last key the value is valid for a single instant, even on the key
  // at 100, because it changes on both sides. At 150 the value is 20 + (40 - 20) * 50 / 100 = 30.
  for (const Case& c : std::vector<Case>{{-50, 10, {TIME_NegInfinity, 0}},
                                         {0, 10, {TIME_NegInfinity, 0}},
                                         {50, 15, {50, 50}},
                                         {100, 20, {100, 100}},
                                         {150, 30, {150, 150}},
                                         {200, 40, {200, TIME_PosInfinity}},
                                         {900, 40, {200, TIME_PosInfinity}}}) {
    float value = 0;
    // `GetValue` narrows the interval it is given instead of overwriting it. At 900 the block's
    // own answer starts at 200 and has no end, so the result is 200 to 1000.
    Interval valid(-1000, 1000);
    ASSERT_TRUE(block->GetValue(kSize, c.t, value, valid));
    EXPECT_FLOAT_EQ(value, c.value) << "t " << c.t;
    EXPECT_EQ(valid, c.valid & Interval(-1000, 1000)) << "t " << c.t;
  }

  // Outside animate mode a keyed value moves as a whole.
  block->SetValue(kSize, 50, 25.0f);
  // The value at 50 was 15, so setting 25 there adds 10 to every key and creates none. The key at
  // 0 goes from 10 to 20 and the one at 200 from 40 to 50.
  EXPECT_EQ(block->KeyCount(kSize), 3);
  EXPECT_FLOAT_EQ(block->GetFloat(kSize, 0), 20.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kSize, 200), 50.0f);
}

TEST_F(ParamBlock, IntsRoundBetweenKeysAndPointsInterpolatePerAxis) {
  AnimateOn();
  block->SetValue(kCount, 100, 10003);
  block->SetValue(kOffset, 100, Point3(3, 2, -3));
  AnimateOff();
  EXPECT_EQ(block->GetInt(kCount, 33), 10001);  // 10000.99
  EXPECT_EQ(block->GetInt(kCount, 50), 10002);  // 10001.5, half away from zero
  // Each axis runs from the default (1, 2, 3) to (3, 2, -3), and halfway that gives (2, 2, 0).
  EXPECT_EQ(block->GetPoint3(kOffset, 50), Point3(2, 2, 0));
  Interval valid = FOREVER;
  float unused;
  block->GetValue(kWeights, 50, unused, valid, 1);
  EXPECT_EQ(valid, FOREVER) << "a constant does not narrow the interval";
}

TEST_F(ParamBlock, HeldSetsAreUndoneRedoneAndCancelled) {
  theHold.Begin();
  block->SetValue(kSize, 0, 20.0f);
  block->SetValue(kWeights, 0, 5.0f, 1);
  theHold.Accept(_M("Edit Objects"));
  // The list is emptied so that it holds only what `Undo` itself sends.
  object->changes.clear();

  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(block->GetFloat(kSize), 10.0f);
  EXPECT_EQ(block->GetFloat(kWeights, 0, 1), 1.0f);
  EXPECT_EQ(object->changes, (std::vector<std::pair<ParamID, int>>{{kWeights, 1}, {kSize, 0}}))
      << "each restore notifies, last change first";
  ASSERT_TRUE(theHold.Redo());
  EXPECT_EQ(block->GetFloat(kSize), 20.0f);
  EXPECT_EQ(block->GetFloat(kWeights, 0, 1), 5.0f);

  theHold.Begin();
  block->SetValue(kCount, 0, 5);
  AnimateOn();
  block->SetValue(kSize, 100, 30.0f);
  AnimateOff();
  // `Cancel` reverts everything since `Begin`, including the keys that the animated set created.
  // `kSize` returns to the constant 20 that `Redo` had restored, not to its default.
  theHold.Cancel();
  EXPECT_EQ(block->GetInt(kCount), 10000);
  EXPECT_EQ(block->KeyCount(kSize), 0);
  EXPECT_EQ(block->GetFloat(kSize), 20.0f);
  // The cancelled step is not kept, which leaves the one accepted earlier.
  EXPECT_EQ(theHold.UndoCount(), 1);
}

TEST_F(ParamBlock, UndoKeepsAReleasedTexmapUntilTheStepIsDiscarded) {
  int destroyed = 0;
  auto* texmap = new CountedTexmap(&destroyed);
  theHold.Begin();
  block->SetValue(kMap, 0, texmap);
  theHold.Accept(_M("Set map"));
  theHold.Begin();
  // This drops the block's reference to the texmap. It must survive even so, since undoing this
  // step has to put the same object back.
  block->SetValue(kMap, 0, nullptr);
  theHold.Accept(_M("Clear map"));
  EXPECT_EQ(destroyed, 0) << "the undo step still refers to it";
  theHold.Undo();
  EXPECT_EQ(block->GetTexmap(kMap), texmap);
  theHold.Redo();
  EXPECT_EQ(block->GetTexmap(kMap), nullptr);
  // After the redo the block holds null, so the undo steps are the last holders. Discarding them
  // destroys the texmap.
  theHold.ResetAll();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ParamBlock, ResetAllIsOneUndoableChange) {
  INode node;
  block->SetValue(kSize, 0, 3.0f);
  block->SetValue(kNodes, 0, &node, 3);
  block->SetValue(kLabel, 0, _M("changed"));
  AnimateOn();
  // The animated set gives `kCount` keys, so the reset has to remove keys as well as restore
  // constants.
  block->SetValue(kCount, 50, 7);
  AnimateOff();

  theHold.Begin();
  block->ResetAll(TRUE, TRUE);
  theHold.Accept(_M("Reset Settings"));
  EXPECT_EQ(block->GetFloat(kSize), 10.0f);
  EXPECT_EQ(block->GetINode(kNodes, 0, 3), nullptr);
  EXPECT_STREQ(block->GetStr(kLabel), _M("none"));
  EXPECT_EQ(block->KeyCount(kCount), 0);
  // A reset concerns the block as a whole, so no single parameter is named.
  EXPECT_EQ(block->LastNotifyParamID(), -1);

  // The sets before `Begin` were not held, so one `Undo` takes back the reset alone and returns to
  // those edited values, keys included.
  theHold.Undo();
  EXPECT_EQ(block->GetFloat(kSize), 3.0f);
  EXPECT_EQ(block->GetINode(kNodes, 0, 3), &node);
  EXPECT_STREQ(block->GetStr(kLabel), _M("changed"));
  EXPECT_EQ(block->GetInt(kCount, 50), 7);
}

TEST_F(ParamBlock, ReferenceValuesAreTypedReferencesOfTheBlock) {
  INode node;
  int destroyed = 0;
  auto* texmap = new CountedTexmap(&destroyed);
  // The cast selects the general overload, so the compiler no longer tells a texmap from a node.
  // The block has to check the object's kind at run time.
  EXPECT_FALSE(block->SetValue(kSurface, 0, static_cast<ReferenceTarget*>(texmap))) << "a texmap is no node";
  EXPECT_FALSE(block->SetValue(kMap, 0, static_cast<ReferenceTarget*>(&node)));
  EXPECT_TRUE(block->SetValue(kMap, 0, texmap));
  EXPECT_TRUE(block->SetValue(kCurves, 0, static_cast<ReferenceTarget*>(&node), 2)) << "any target";
  EXPECT_TRUE(block->SetValue(kSurface, 0, &node));
  EXPECT_EQ(block->GetReferenceTarget(kCurves, 0, 2), &node);
  // A reference target entry takes an object of any class, and `GetINode` can still return it
  // because this one is a node.
  EXPECT_EQ(block->GetINode(kCurves, 0, 2), &node);
  // The block refers to the node twice, from `kCurves` and from `kSurface`, but it counts as one
  // dependent.
  ASSERT_EQ(node.NumDependents(), 1);
  EXPECT_EQ(node.GetDependent(0), block);
  EXPECT_EQ(texmap->GetDependent(0), block);

  block->SetValue(kMap, 0, nullptr);
  EXPECT_EQ(destroyed, 1) << "released by its only holder";
}

// The block's references as a scene file restores them: a node entry refuses a map and a map
// entry a node, keeping what it held.
TEST_F(ParamBlock, ReferencesOfAnotherKindAreRefused) {
  INode node;
  auto* texmap = new CountedTexmap;
  block->SetValue(kSurface, 0, &node);
  // Reference numbers follow declaration order and not parameter ids. The single surface and map
  // take 0 and 1, and the curve table starts at 2.
  const int surfaceRef = 0, mapRef = 1, firstCurveRef = 2;  // in declaration order
  EXPECT_EQ(block->ReplaceReference(surfaceRef, texmap), REF_FAIL);
  EXPECT_EQ(block->GetINode(kSurface), &node);
  // A refused reference must leave no link behind, otherwise the texmap would count the block as a
  // dependent that does not hold it.
  EXPECT_EQ(texmap->NumDependents(), 0);
  EXPECT_EQ(block->ReplaceReference(mapRef, &node), REF_FAIL);
  EXPECT_EQ(block->GetTexmap(kMap), nullptr);
  EXPECT_EQ(block->ReplaceReference(firstCurveRef, texmap), REF_SUCCEED) << "a reference target of any class";
  EXPECT_EQ(block->ReplaceReference(mapRef, texmap), REF_SUCCEED);
  EXPECT_EQ(block->GetTexmap(kMap), texmap);
}

TEST_F(ParamBlock, ANodeDeletedWhileSetClearsItsEntryAndNotifies) {
  // The node is on the heap because `DeleteThis` destroys it. The block must notice the deletion
  // by itself, as nothing here clears the entry.
  auto* node = new INode;
  block->SetValue(kNodes, 0, node, 2);
  object->changes.clear();
  node->DeleteThis();
  EXPECT_EQ(block->GetINode(kNodes, 0, 2), nullptr);
  EXPECT_EQ(object->changes, (std::vector<std::pair<ParamID, int>>{{kNodes, 2}}));
}

TEST_F(ParamBlock, CloneSharesNodesAndClonesOtherReferences) {
  INode node;
  int destroyed = 0;
  auto* texmap = new CountedTexmap(&destroyed);
  auto* curve = new CountedTarget(&destroyed);
  block->SetValue(kSurface, 0, &node);
  block->SetValue(kMap, 0, texmap);
  // The same texmap is used in two parameters, so that the clone can be checked for sharing one
  // copy between them too.
  block->SetValue(kMaps, 0, texmap, 1);
  block->SetValue(kCurves, 0, curve, 0);
  block->SetValue(kWeights, 0, 4.0f, 3);
  AnimateOn();
  block->SetValue(kSize, 100, 30.0f);
  AnimateOff();

  RemapDir remap;
  auto* copy = new TestObject;
  // The cloned block takes the place of the one `copy` was created with. Cloning through `remap`
  // records which copy belongs to which original, so a second reference to the same texmap finds
  // the existing copy.
  copy->ReplaceReference(0, remap.CloneRef(block));
  IParamBlock2* cloned = copy->pblock;
  ASSERT_NE(cloned, block);
  EXPECT_EQ(cloned->GetINode(kSurface), &node);
  EXPECT_NE(cloned->GetTexmap(kMap), texmap);
  EXPECT_NE(cloned->GetTexmap(kMap), nullptr);
  EXPECT_EQ(cloned->GetTexmap(kMap), cloned->GetTexmap(kMaps, 0, 1)) << "one clone per texmap";
  EXPECT_NE(cloned->GetReferenceTarget(kCurves, 0, 0), curve);
  EXPECT_EQ(cloned->GetFloat(kWeights, 0, 3), 4.0f);
  // The copied keys are 10 at 0 and 30 at 100, which gives 20 halfway.
  EXPECT_EQ(cloned->GetFloat(kSize, 50), 20.0f) << "keys are copied";

  cloned->SetValue(kWeights, 0, 9.0f, 3);
  EXPECT_EQ(block->GetFloat(kWeights, 0, 3), 4.0f) << "the copy is independent";
  copy->DeleteThis();
  // The clones count into the same `destroyed` variable as their originals. Deleting the copy
  // accounts for two, and the shared node is left alone.
  EXPECT_EQ(destroyed, 2) << "the copy's texmap and curve went with it";
  // No hold is open, so no undo step keeps the originals alive. The reset clears both texmap
  // entries and the curve, which brings the count from 2 to 4.
  block->ResetAll(FALSE, FALSE);
  EXPECT_EQ(destroyed, 4) << "the originals go when the block lets go of them";
}

// These checks need no block or owner object, since names, ids and ranges belong to the
// descriptor.
TEST(ParamBlockDesc2, NamesIdsAndDeclarationOrder) {
  ParamBlockDesc2* desc = CurrentClassDesc()->GetParamBlockDesc(0);
  EXPECT_EQ(desc->NameToID(_M("Weights")), kWeights) << "the first declared of a repeated name";
  EXPECT_EQ(desc->NameToID(_M("Levels")), kLevels);
  EXPECT_EQ(desc->NameToID(_M("Missing")), -1);
  EXPECT_EQ(desc->NameToID(nullptr), -1);
  // `IDtoIndex` gives a parameter's position in the declaration, which is separate from its id.
  EXPECT_GT(desc->IDtoIndex(kLevels), desc->IDtoIndex(kSecondWeights)) << "declaration order is kept";
  EXPECT_EQ(desc->GetParamDef(kSize)->range.low.x, 0.0001f);
  EXPECT_EQ(desc->GetParamDef(kLevels)->control.ids, (std::vector<int>{1104, 1105, 1106, 1107}));
  EXPECT_EQ(desc->GetParamDef(74), nullptr);
  EXPECT_EQ(CurrentClassDesc()->GetParamBlockDescByID(0), desc);
  EXPECT_EQ(CurrentClassDesc()->GetParamBlockDescByID(3), nullptr);
}

class FaultyDeclaration : public FreshHost {};

// Of the four declarations only "a" is kept. The second repeats id 0, the third has a negative id,
// and the last is a table with neither a size nor the variable-size flag. Each refusal writes one
// log entry, in declaration order, so the repeated id comes first.
TEST_F(FaultyDeclaration, BadParametersAreLeftOutWithAnError) {
  ParamBlockDesc2 desc({.id = 1, .internalName = _M("faulty")}, {},
                       {{.id = 0, .internalName = _M("a")},
                        {.id = 0, .internalName = _M("again")},
                        {.id = -2, .internalName = _M("negative")},
                        {.id = 1, .internalName = _M("empty table"), .type = TYPE_FLOAT_TAB}});
  EXPECT_EQ(desc.Count(), 1);
  EXPECT_EQ(Log().size(), 3u);
  EXPECT_NE(Log()[0].text.find("repeated id"), std::string::npos) << Log()[0].text;
}

}  // namespace
}  // namespace testblock

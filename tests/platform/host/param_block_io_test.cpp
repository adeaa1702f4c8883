#include <gtest/gtest.h>

#include <random>

#include "host/inode.h"
#include "param_block_fixture.h"

namespace testblock {
namespace {

// Saves a block the way the host saves an object: its own data, then its references by
// index. The test stands in for the scene, which would save each reference as an object id.
struct SavedBlock {
  std::vector<uint8_t> stream;
  std::vector<ReferenceTarget*> references;  // by reference index at save time
};

SavedBlock SaveBlock(IParamBlock2* block) {
  ISave isave;
  isave.BeginChunk(0x4000);
  EXPECT_EQ(block->Save(&isave), IO_OK);
  isave.EndChunk();
  SavedBlock saved{isave.Data(), {}};
  for (int i = 0; i < block->NumRefs(); ++i) saved.references.push_back(block->GetReference(i));
  return saved;
}

// Loads a saved block into `block`, then puts its references back as the host does.
IOResult LoadBlock(IParamBlock2* block, const SavedBlock& saved, ILoad* iload = nullptr) {
  ILoad local(saved.stream);
  if (!iload) iload = &local;
  if (iload->OpenChunk() != IO_OK) return IO_ERROR;
  const IOResult result = block->Load(iload);
  iload->CloseChunk();
  if (result != IO_OK) return result;
  for (int i = 0; i < static_cast<int>(saved.references.size()); ++i)
    if (saved.references[i]) {
      const int now = block->RemapRefOnLoad(i);
      if (now >= 0) block->ReplaceReference(now, saved.references[i]);
    }
  return IO_OK;
}

using BlockFiles = BlockTest;

TEST_F(BlockFiles, EveryTypeRoundTripsWithStoredValuesAndKeys) {
  INode surface, source;
  auto* texmap = new CountedTexmap;
  auto* curve = new CountedTarget;
  block->SetValue(kOn, 0, 0);
  block->SetValue(kSize, 0, 100000.0f);  // the top of its range
  block->SetValue(kCount, 0, 3);
  block->SetValue(kTint, 0, Color(0.1f, 0.2f, 0.3f));
  block->SetValue(kLabel, 0, _M("Dummy Size"));
  block->SetValue(kSurface, 0, &surface);
  block->SetValue(kMap, 0, texmap);
  block->SetValue(kCurves, 0, curve, 1);
  block->SetValue(kNodes, 0, &source, 3);
  block->SetValue(kWeights, 0, 100.0f, 0);
  block->SetValue(kSwitches, 0, 0, 2);
  block->SetValue(kMaps, 0, texmap, 0);
  block->SetValue(kColors, 0, Color(0, 1, 0), 1);
  block->SetValue(kPercent, 0, 0.75f);
  block->SetValue(kLevels, 0, 9, 1);
  AnimateOn();
  block->SetValue(kOffset, 160, Point3(7, 8, 9));
  block->SetValue(kAngle, -320, 90.0f);
  AnimateOff();
  const SavedBlock saved = SaveBlock(block);

  TestObject loaded;
  IParamBlock2* copy = loaded.pblock;
  ASSERT_EQ(LoadBlock(copy, saved), IO_OK);
  EXPECT_EQ(copy->GetInt(kOn), 0);
  EXPECT_EQ(copy->GetFloat(kSize), 100000.0f);
  EXPECT_EQ(copy->GetInt(kCount), 3);
  EXPECT_EQ(copy->GetColor(kTint), Color(0.1f, 0.2f, 0.3f));
  EXPECT_STREQ(copy->GetStr(kLabel), _M("Dummy Size"));
  EXPECT_EQ(copy->GetINode(kSurface), &surface);
  EXPECT_EQ(copy->GetTexmap(kMap), texmap);
  EXPECT_EQ(copy->GetReferenceTarget(kCurves, 0, 1), curve);
  EXPECT_EQ(copy->GetINode(kNodes, 0, 3), &source);
  EXPECT_EQ(copy->GetINode(kNodes, 0, 0), nullptr);
  EXPECT_EQ(copy->GetFloat(kWeights, 0, 0), 100.0f);
  EXPECT_EQ(copy->GetInt(kSwitches, 0, 2), 0);
  EXPECT_EQ(copy->GetInt(kSwitches, 0, 1), 1);
  EXPECT_EQ(copy->GetTexmap(kMaps, 0, 0), texmap);
  EXPECT_EQ(copy->GetColor(kColors, 0, 1), Color(0, 1, 0));
  EXPECT_EQ(copy->GetFloat(kPercent), 0.75f);
  EXPECT_EQ(copy->GetInt(kLevels, 0, 1), 9);
  EXPECT_EQ(copy->KeyCount(kOffset), 2);
  EXPECT_EQ(copy->GetPoint3(kOffset, 80), Point3(4, 5, 6));
  EXPECT_EQ(copy->KeyCount(kAngle), 2);
  EXPECT_FLOAT_EQ(copy->GetFloat(kAngle, -160), 67.5f);
}

// A loaded number is held to its parameter's declared range, as a rollout control would hold
// it; the default, the bounds and tables without a control of their own pass.
TEST_F(BlockFiles, LoadedNumbersAreHeldToTheirDeclaredRanges) {
  struct Case {
    ParamID id;
    int tab;
    double value;
    bool keyed;  // the value as a key at frame 10 rather than the constant
    std::string refusal;  // "": loads
  };
  const std::vector<Case> cases = {
      {kCount, 0, 65535, false, ""},
      {kCount, 0, 0, false, ""},
      {kCount, 0, -5, false, "parameter 2 (Count): the value -5 is not a whole number from 0 to 65535"},
      {kCount, 0, 65536, false, "parameter 2 (Count): the value 65536 is not a whole number from 0 to 65535"},
      {kSize, 0, 100000.0, false, ""},
      {kSize, 0, 0.0001, false, ""},
      {kSize, 0, 0.0, false, "parameter 1 (Size): the value 0 is not a number from 0.0001 to 100000"},
      {kSize, 0, 1e9, true, "parameter 1 (Size): the value 1e+09 is not a number from 0.0001 to 100000"},
      {kLevels, 1, 9, false, ""},  // a table with spinners of its own: no range declared
      {kWeights, 2, 100.0, false, ""},  // no control of its own: edited through the owner's list
  };
  for (const Case& c : cases) {
    TestObject saver;
    const ParamDef& def = *saver.pblock->GetDesc()->GetParamDef(c.id);
    if (c.keyed) AnimateOn();
    if (BaseType(def.type) == TYPE_INT)
      saver.pblock->SetValue(c.id, c.keyed ? 1600 : 0, static_cast<int>(c.value), c.tab);
    else
      saver.pblock->SetValue(c.id, c.keyed ? 1600 : 0, static_cast<float>(c.value), c.tab);
    if (c.keyed) AnimateOff();
    const SavedBlock saved = SaveBlock(saver.pblock);

    TestObject loaded;
    ILoad iload(saved.stream);
    const IOResult result = LoadBlock(loaded.pblock, saved, &iload);
    SCOPED_TRACE(Utf8String(def.internalName) + " " + std::to_string(c.value));
    if (c.refusal.empty()) {
      EXPECT_EQ(result, IO_OK) << iload.ErrorMessage();
      EXPECT_EQ(loaded.pblock->GetFloat(c.id, 1600, c.tab), static_cast<float>(c.value));
    } else {
      EXPECT_EQ(result, IO_ERROR);
      EXPECT_NE(iload.ErrorMessage().find(c.refusal), std::string::npos) << iload.ErrorMessage();
    }
  }
}

// The rule the scene readers share: the default always passes, even outside the range.
TEST(SceneValues, TheDefaultPassesAndOnlyNumbersWithARangeAndAControlAreHeld) {
  ParamDef offset{.id = 1, .internalName = _M("Offset"), .type = TYPE_INT, .defaultValue = 0, .range = {1, 10000000},
                  .control = Spinner(1109, 1110)};
  EXPECT_TRUE(TakesSceneValue(offset, 0));
  EXPECT_TRUE(TakesSceneValue(offset, 1));
  EXPECT_TRUE(TakesSceneValue(offset, 10000000));
  EXPECT_FALSE(TakesSceneValue(offset, -1));
  EXPECT_FALSE(TakesSceneValue(offset, 10000001));
  EXPECT_EQ(SceneValueText(offset), "a whole number from 1 to 1e+07 or 0");

  // Float bounds are compared as floats: 0.1 is stored as the float nearest to it.
  ParamDef fraction{.id = 2, .type = TYPE_FLOAT, .defaultValue = 0.5f, .range = {0.1, 1.0}, .control = Spinner(1, 2)};
  EXPECT_TRUE(TakesSceneValue(fraction, static_cast<float>(0.1)));
  EXPECT_FALSE(TakesSceneValue(fraction, 1.0001));
  EXPECT_EQ(SceneValueText(fraction), "a number from 0.1 to 1");

  ParamDef weights = fraction;
  weights.type = TYPE_FLOAT_TAB;
  weights.control = {};
  EXPECT_TRUE(TakesSceneValue(weights, 100.0)) << "a table without a control of its own";
  weights.control = Spinners({{1, 2}});
  EXPECT_FALSE(TakesSceneValue(weights, 100.0));

  ParamDef colour{.id = 3, .type = TYPE_RGBA, .range = {0.0, 1.0}};
  EXPECT_TRUE(TakesSceneValue(colour, 5.0)) << "only int and float parameters";
}

TEST_F(BlockFiles, ABlockSavedByAnOlderVersionLoadsMissingParametersAtTheirDefaults) {
  INode surface, first, second;
  TestObject older(OlderClassDesc());
  older.pblock->SetValue(kSize, 0, 55.0f);
  older.pblock->SetValue(kSurface, 0, &surface);
  older.pblock->SetValue(kNodes, 0, &first, 0);
  older.pblock->SetValue(kNodes, 0, &second, 1);
  older.pblock->SetValue(kWeights, 0, 2.5f, 3);
  const SavedBlock saved = SaveBlock(older.pblock);

  ASSERT_EQ(LoadBlock(block, saved), IO_OK);
  EXPECT_EQ(block->GetFloat(kSize), 55.0f);
  EXPECT_EQ(block->GetINode(kSurface), &surface);
  EXPECT_EQ(block->GetINode(kNodes, 0, 0), &first);
  EXPECT_EQ(block->GetINode(kNodes, 0, 1), &second);
  EXPECT_EQ(block->GetINode(kNodes, 0, 2), nullptr);
  EXPECT_EQ(block->GetFloat(kWeights, 0, 3), 2.5f);
  // Not saved by the older version: declared defaults.
  EXPECT_EQ(block->GetColor(kColors, 0, 1), Color(0.5f, 0.25f, 1));
  EXPECT_EQ(block->GetFloat(kAngle), 45.0f);
  EXPECT_EQ(block->GetFloat(kSecondWeights), 7.0f);
  EXPECT_EQ(block->GetInt(kLevels, 0, 0), 3);
  EXPECT_EQ(block->RemapRefOnLoad(999), -1) << "a reference the block no longer has";
}

TEST_F(BlockFiles, ANewerBlockLoadsIntoAnOlderDeclarationSkippingWhatItLacks) {
  INode node;
  block->SetValue(kNodes, 0, &node, 3);  // the older declaration has two node entries
  block->SetValue(kCount, 0, 12);
  const SavedBlock saved = SaveBlock(block);
  TestObject older(OlderClassDesc());
  ASSERT_EQ(LoadBlock(older.pblock, saved), IO_OK);
  EXPECT_EQ(older.pblock->GetInt(kCount), 12);
  EXPECT_EQ(older.pblock->GetINode(kNodes, 0, 1), nullptr);
  EXPECT_EQ(node.NumDependents(), 1) << "only the block that saved it";
}

TEST_F(BlockFiles, CorruptOrTruncatedBlockDataFailsWithAMessage) {
  AnimateOn();
  block->SetValue(kSize, 100, 5.0f);
  AnimateOff();
  block->SetValue(kLabel, 0, _M("text"));
  const SavedBlock saved = SaveBlock(block);

  // Cut the block's own data, inside an object chunk that is whole: every cut is read to its
  // end without a crash; cuts inside a chunk fail with a message, cuts between two of the
  // block's chunks load what is there.
  const size_t payload = 8 + 6;
  int failures = 0;
  for (size_t length = 0; length < saved.stream.size() - payload; ++length) {
    ISave wrapper;
    wrapper.BeginChunk(0x4000);
    ULONG written;
    wrapper.Write(saved.stream.data() + payload, static_cast<ULONG>(length), &written);
    wrapper.EndChunk();
    TestObject target;
    ILoad cut(wrapper.Data());
    ASSERT_EQ(cut.OpenChunk(), IO_OK);
    const IOResult result = target.pblock->Load(&cut);
    EXPECT_EQ(result == IO_ERROR, cut.Failed()) << "cut at " << length;
    EXPECT_EQ(cut.Failed(), !cut.ErrorMessage().empty());
    failures += cut.Failed();
  }
  EXPECT_GT(failures, static_cast<int>(saved.stream.size() / 2));

  std::mt19937 random(7);
  for (int trial = 0; trial < 500; ++trial) {
    std::vector<uint8_t> damaged = saved.stream;
    damaged[8 + random() % (damaged.size() - 8)] ^= static_cast<uint8_t>(1 + random() % 255);
    TestObject target;
    ILoad iload(std::move(damaged));
    if (iload.OpenChunk() == IO_OK) {
      const IOResult result = target.pblock->Load(&iload);
      EXPECT_EQ(result == IO_ERROR, iload.Failed());
    }
    target.pblock->GetFloat(kSize, 50);  // whatever loaded stays usable
  }
}

TEST_F(BlockFiles, AValueChunkOfTheWrongSizeIsReported) {
  // A float parameter whose constant chunk holds two bytes.
  ISave isave;
  isave.BeginChunk(0x4000);
  isave.BeginChunk(0x0110);
  isave.BeginChunk(0x0111);
  const int32_t info[3] = {kSize, TYPE_FLOAT, 1};
  ULONG written;
  isave.Write(info, sizeof info, &written);
  isave.EndChunk();
  isave.BeginChunk(0x0120);
  isave.Write("xy", 2, &written);
  isave.EndChunk();
  isave.EndChunk();
  isave.EndChunk();
  ILoad iload(isave.Data());
  iload.OpenChunk();
  EXPECT_EQ(block->Load(&iload), IO_ERROR);
  EXPECT_NE(iload.ErrorMessage().find("parameter 1"), std::string::npos) << iload.ErrorMessage();
  EXPECT_EQ(block->GetFloat(kSize), 10.0f);
}

}  // namespace
}  // namespace testblock

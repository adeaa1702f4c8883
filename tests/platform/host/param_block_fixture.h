/*
 * Supplies a class description whose parameter block covers many parameter types, an older variant
 * of it, and an object that owns such a block. Building the object makes the description create
 * the block and hand it over through SetReference; later changes to the block come back through
 * NotifyRefChanged and are recorded in order. The fixture at the end creates one object per test
 * and deletes it while the host is still up. Both descriptions are built once and shared by all
 * tests that include this header, so a test should not alter them.
 */
#pragma once
// A small object class with one parameter block holding one parameter of every kind, for the
// parameter block, scene stream and parameter map tests.
#include <utility>
#include <vector>

#include "host/iparamb2.h"
#include "host/iparamm2.h"
#include "ref_test_doubles.h"
#include "support/fresh_host.h"

namespace testblock {

// The numbers are written out because both declarations refer to parameters by them; the order of
// declaration is a separate matter, as 18 standing before 17 shows.
enum : ParamID {
  kOn = 0, kSize = 1, kCount = 2, kTint = 3, kOffset = 4, kLabel = 5, kSurface = 6, kMap = 7,
  kCurves = 8, kNodes = 9, kWeights = 10, kSwitches = 11, kMaps = 12, kColors = 13, kAngle = 14,
  kPercent = 15, kDistance = 16, kLevels = 17, kSecondWeights = 18,
};

class TestClassDesc : public ClassDesc2 {
 public:
  explicit TestClassDesc(Class_ID id) : id(id) {}
  // Creates nothing, since tests construct TestObject directly; code that makes instances through
  // this description gets null.
  void* Create(BOOL) override { return nullptr; }
  const MCHAR* ClassName() override { return _M("TestObject"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return id; }

 private:
  Class_ID id;
};

// The current declaration: version 2, three rollouts (maps 0, 1, 2). Parameter 18 repeats the
// internal name of 10 and is declared before 17.
inline TestClassDesc* CurrentClassDesc() {
  // The description comes first because the block declaration below stores its address. As local
  // statics both are built on the first call and outlive the objects made from them during the
  // tests.
  static TestClassDesc classDesc(Class_ID(0x1234, 0x5678));
  // Nothing reads this variable again: constructing it with an owner is what attaches the block to
  // the class description.
  static ParamBlockDesc2 blockDesc(
      {.id = 0, .internalName = _M("parameters"), .owner = &classDesc,
       .flags = P_AUTO_CONSTRUCT | P_AUTO_UI | P_MULTIMAP | P_VERSION, .version = 2, .refNo = 0},
      {{.map = 0, .dialogId = 114, .title = _M("Base Param")},
       {.map = 1, .dialogId = 138, .title = _M("Distribution")},
       {.map = 2, .dialogId = 137, .title = _M("Scale"), .flags = APPENDROLL_CLOSED}},
      {
          {.id = kOn, .internalName = _M("IsOn"), .type = TYPE_BOOL, .defaultValue = 1, .localName = _M("Is On"),
           .map = 0, .control = CheckBox(1096)},
          {.id = kSize, .internalName = _M("Size"), .type = TYPE_FLOAT, .flags = P_ANIMATABLE, .defaultValue = 10.0f,
           .range = {0.0001f, 100000.0f}, .map = 0, .control = Spinner(1063, 1064)},
          {.id = kCount, .internalName = _M("Count"), .type = TYPE_INT, .flags = P_ANIMATABLE, .defaultValue = 10000,
           .range = {0, 65535}, .map = 1, .control = Spinner(1065, 1066)},
          {.id = kTint, .internalName = _M("Tint"), .type = TYPE_RGBA, .defaultValue = Color(1, 1, 0), .map = 1,
           .control = ColorSwatch(1024)},
          {.id = kOffset, .internalName = _M("Offset"), .type = TYPE_POINT3, .flags = P_ANIMATABLE,
           .defaultValue = Point3(1, 2, 3), .map = 1},
          {.id = kLabel, .internalName = _M("Label"), .type = TYPE_STRING, .defaultValue = _M("none"), .map = 1},
          {.id = kSurface, .internalName = _M("Surface"), .type = TYPE_INODE, .map = 1, .control = NodePickButton(1022)},
          {.id = kMap, .internalName = _M("Map"), .type = TYPE_TEXMAP, .map = 1, .control = TexmapButton(1023)},
          {.id = kCurves, .internalName = _M("Curves"), .type = TYPE_REFTARG_TAB, .tabSize = 3, .flags = 0x40, .map = 2},
          {.id = kNodes, .internalName = _M("Nodes"), .type = TYPE_INODE_TAB, .tabSize = 4, .flags = 0x8, .map = 0},
          {.id = kWeights, .internalName = _M("Weights"), .type = TYPE_FLOAT_TAB, .tabSize = 4, .flags = 0x8,
           .defaultValue = 1.0f, .range = {0.01f, 10.0f}, .map = 0},
          {.id = kSwitches, .internalName = _M("Switches"), .type = TYPE_BOOL_TAB, .tabSize = 3, .defaultValue = 1,
           .map = 2, .control = CheckBoxes({1142, 1146, 1148})},
          {.id = kMaps, .internalName = _M("Maps"), .type = TYPE_TEXMAP_TAB, .tabSize = 2, .map = 0},
          {.id = kColors, .internalName = _M("Colors"), .type = TYPE_RGBA_TAB, .tabSize = 2,
           .defaultValue = Color(0.5f, 0.25f, 1), .map = 2},
          {.id = kAngle, .internalName = _M("Angle"), .type = TYPE_ANGLE, .flags = P_ANIMATABLE, .defaultValue = 45.0f,
           .map = 2},
          {.id = kPercent, .internalName = _M("Percent"), .type = TYPE_PCNT_FRAC, .defaultValue = 0.5f, .map = 2},
          {.id = kDistance, .internalName = _M("Distance"), .type = TYPE_WORLD, .defaultValue = 100.0f, .map = 2},
          {.id = kSecondWeights, .internalName = _M("Weights"), .type = TYPE_FLOAT, .defaultValue = 7.0f, .map = 2},
          {.id = kLevels, .internalName = _M("Levels"), .type = TYPE_INT_TAB, .tabSize = 2, .defaultValue = 3,
           .map = 2, .control = Spinners({{1104, 1105}, {1106, 1107}})},
      });
  return &classDesc;
}

// An older declaration of the same block: version 1, without parameters 13 to 18 and with
// fewer node entries.
inline TestClassDesc* OlderClassDesc() {
  // Carries the same Class_ID as the current description, and the block has the same id 0 and
  // name, so data written under one declaration can be matched to the other.
  static TestClassDesc classDesc(Class_ID(0x1234, 0x5678));
  // Parameters 3, 4, 5, 8, 11 and 12 are absent here too, and kCount is not animatable as it is in
  // the current declaration. The node table has 2 entries against 4.
  static ParamBlockDesc2 blockDesc(
      {.id = 0, .internalName = _M("parameters"), .owner = &classDesc, .flags = P_AUTO_CONSTRUCT, .version = 1},
      {},
      {
          {.id = kOn, .internalName = _M("IsOn"), .type = TYPE_BOOL, .defaultValue = 1},
          {.id = kSize, .internalName = _M("Size"), .type = TYPE_FLOAT, .flags = P_ANIMATABLE, .defaultValue = 10.0f},
          {.id = kCount, .internalName = _M("Count"), .type = TYPE_INT, .defaultValue = 10000},
          {.id = kSurface, .internalName = _M("Surface"), .type = TYPE_INODE},
          {.id = kMap, .internalName = _M("Map"), .type = TYPE_TEXMAP},
          {.id = kNodes, .internalName = _M("Nodes"), .type = TYPE_INODE_TAB, .tabSize = 2},
          {.id = kWeights, .internalName = _M("Weights"), .type = TYPE_FLOAT_TAB, .tabSize = 4, .defaultValue = 1.0f},
      });
  return &classDesc;
}

// An object that holds its block as reference 0 and records the block's change notifications.
class TestObject : public ReferenceTarget {
 public:
  // The block is created and stored through SetReference during this call. The null initialiser of
  // pblock has already run by then, so it cannot wipe the new pointer.
  explicit TestObject(ClassDesc2* classDesc = CurrentClassDesc()) { classDesc->MakeAutoParamBlocks(this); }
  // The references must be dropped here and not in a base destructor, because by then virtual
  // calls would no longer reach this class's NumRefs, GetReference and SetReference.
  ~TestObject() override { DeleteAllRefs(); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return pblock; }
  // The index is ignored, as there is one reference only. A null target clears pblock, which the
  // lookup by id allows for.
  void SetReference(int, RefTargetHandle target) override { pblock = static_cast<IParamBlock2*>(target); }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int) override { return pblock; }
  IParamBlock2* GetParamBlockByID(BlockID id) override { return pblock && pblock->ID() == id ? pblock : nullptr; }
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) override {
    // Messages of other kinds or from other targets are skipped, so the record holds only changes
    // of this object's block.
    if (message == REFMSG_CHANGE && target == pblock) {
      int tab = 0;
      // The block knows only its latest change, so it has to be asked during the notification; tab
      // receives the table index, starting from 0.
      const ParamID id = pblock->LastNotifyParamID(tab);
      changes.emplace_back(id, tab);
    }
    return REF_SUCCEED;
  }

  IParamBlock2* pblock = nullptr;
  // Pairs of parameter id and table index, oldest first; a test can clear the list before the step
  // it wants to watch.
  std::vector<std::pair<ParamID, int>> changes;
};

class BlockTest : public FreshHost {
 protected:
  void TearDown() override {
    // The object goes first, while the host that its block and references rely on is still there.
    object->DeleteThis();
    FreshHost::TearDown();
  }
  // The order of these two members matters: block is initialised from object, and members are
  // initialised in the order they are declared.
  TestObject* object = new TestObject;
  // Borrowed from object, so it must not be deleted separately or used after TearDown.
  IParamBlock2* block = object->pblock;
};

}  // namespace testblock

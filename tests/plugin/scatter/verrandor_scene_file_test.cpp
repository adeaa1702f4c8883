// The scatter object in scene files: every parameter survives a save and a load, settings of
// older versions are brought up to date after loading, and broken files load nothing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/verrandor_params.h"
#include "host/host_maps.h"
#include "host/icurvctl.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/primitive_objects.h"
#include "host/scene_file.h"
#include "host/scene_graph.h"
#include "host/shape_object.h"
#include "host/texmap.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

// Fixture for saving and loading whole scenes in memory. Loaded objects are found again by node
// name, because pointers taken before a load still mean the old objects.
class VerrandorSceneFile : public FreshHost {
 protected:
  // The base class sets up the host before the classes are registered with it. Loading depends on
  // them: a file is refused when the scatter class is absent.
  void SetUp() override {
    FreshHost::SetUp();
    ClassDirectory& classes = GetCOREInterface()->GetDllDir().ClassDir();
    classes.AddClass(GetVerrandorClassDesc());
    RegisterHostMapClasses(classes);
  }
  INode* MakeNode(SClass_ID superClass, Class_ID classId, const char* name) {
    auto* object = static_cast<Object*>(GetCOREInterface()->CreateInstance(superClass, classId));
    INode* node = GetCOREInterface()->CreateObjectNode(object);
    node->SetName(HostString(name).c_str());
    return node;
  }
  Verrandor* ScatterOf(const char* nodeName) {
    INode* node = GetCOREInterface()->GetINodeByName(HostString(nodeName).c_str());
    return node ? dynamic_cast<Verrandor*>(node->GetObjectRef()) : nullptr;
  }
  // EXPECT_TRUE and not ASSERT_TRUE, because a fatal assertion cannot be used in a function that
  // returns a value. A failed save is recorded and the bytes are still returned.
  std::vector<uint8_t> SaveToMemory() {
    ISave isave;
    std::string error;
    EXPECT_TRUE(SaveScene(isave, error)) << error;
    return isave.Data();
  }
};

// A value unlike the default for every parameter: numbers moved inside their range, switches
// flipped, references set.
void SetEveryParameter(IParamBlock2* pblock, INode* node, Texmap* map) {
  ParamBlockDesc2* desc = pblock->GetDesc();
  for (int i = 0; i < desc->Count(); ++i) {
    const ParamDef& def = desc->GetParamDefByIndex(i);
    const int entries = IsTableType(def.type) ? def.tabSize : 1;
    for (int tab = 0; tab < entries; ++tab) {
      // The step grows with the entry, 0.25, 0.5, 0.75 and so on, so neighbouring entries of a
      // table move by different amounts and a load that mixes them up can be noticed.
      const double step = 0.25 * (tab + 1);
      switch (BaseType(def.type)) {
        case TYPE_INODE: pblock->SetValue(def.id, 0, node, tab); break;
        case TYPE_TEXMAP: pblock->SetValue(def.id, 0, map, tab); break;
        case TYPE_REFTARG: break;  // the curve controls are kept and compared by their points
        case TYPE_RGBA: pblock->SetValue(def.id, 0, Color(0.25f, 0.5f, float(step)), tab); break;
        case TYPE_BOOL: pblock->SetValue(def.id, 0, pblock->GetInt(def.id, 0, tab) ? 0 : 1, tab); break;
        case TYPE_INT: {
          const int value = pblock->GetInt(def.id, 0, tab);
          // Moves up where the range allows it and down by the same amount otherwise. With an
          // upper limit of 100, entry 0 at 100 would become 101, so it gets 99; entry 1 at 50 gets
          // 52.
          const bool room = !def.range.isSet || value + 1 + tab <= def.range.high.x;
          pblock->SetValue(def.id, 0, room ? value + 1 + tab : value - 1 - tab, tab);
          break;
        }
        default: {
          const float value = pblock->GetFloat(def.id, 0, tab);
          const bool room = !def.range.isSet || value + step <= def.range.high.x;
          pblock->SetValue(def.id, 0, static_cast<float>(room ? value + step : value - step), tab);
          break;
        }
      }
    }
  }
  // The current layout, so that loading changes nothing.
  pblock->SetValue(kUIVersion, 0, kCurrentUIVersion);
}

// The loaded block refers to objects of another scene, so references cannot be compared directly:
// a node must be the loaded one, a map must be present, and curve controls must agree in title and
// in the point count of their first curve. A failed ASSERT leaves this function, not the test that
// called it.
void ExpectSameParameters(IParamBlock2* saved, IParamBlock2* loaded, INode* loadedNode) {
  ParamBlockDesc2* desc = saved->GetDesc();
  for (int i = 0; i < desc->Count(); ++i) {
    const ParamDef& def = desc->GetParamDefByIndex(i);
    SCOPED_TRACE(def.internalName);
    const int entries = IsTableType(def.type) ? def.tabSize : 1;
    for (int tab = 0; tab < entries; ++tab) {
      switch (BaseType(def.type)) {
        case TYPE_INODE: ASSERT_EQ(loaded->GetINode(def.id, 0, tab), loadedNode); break;
        case TYPE_TEXMAP: ASSERT_NE(loaded->GetTexmap(def.id, 0, tab), nullptr); break;
        case TYPE_REFTARG: {
          auto* before = static_cast<ICurveCtl*>(saved->GetReferenceTarget(def.id, 0, tab));
          auto* after = static_cast<ICurveCtl*>(loaded->GetReferenceTarget(def.id, 0, tab));
          ASSERT_NE(after, nullptr);
          EXPECT_STREQ(after->GetTitle(), before->GetTitle());
          EXPECT_EQ(after->GetControlCurve(0)->GetNumPts(), before->GetControlCurve(0)->GetNumPts());
          break;
        }
        case TYPE_RGBA: ASSERT_EQ(loaded->GetColor(def.id, 0, tab), saved->GetColor(def.id, 0, tab)); break;
        case TYPE_BOOL:
        case TYPE_INT: ASSERT_EQ(loaded->GetInt(def.id, 0, tab), saved->GetInt(def.id, 0, tab)); break;
        default: ASSERT_EQ(loaded->GetFloat(def.id, 0, tab), saved->GetFloat(def.id, 0, tab)); break;
      }
    }
  }
}

TEST_F(VerrandorSceneFile, EveryParameterSurvivesSaveAndLoad) {
  INode* plane = MakeNode(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID, "Ground");
  auto* map = static_cast<Texmap*>(GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, CONSTANT_MAP_CLASS_ID));
  ASSERT_NE(map, nullptr);
  auto* original = new Verrandor();
  GetCOREInterface()->CreateObjectNode(original)->SetName(_M("Scatter"));
  SetEveryParameter(original->pblock, plane, map);
  const std::vector<uint8_t> file = SaveToMemory();

  // Keep the original scene aside to compare against.
  auto kept = GetCOREInterface()->SwapScene(std::make_unique<SceneGraph>());
  std::string error;
  ASSERT_TRUE(LoadScene(file, error)) << error;
  Verrandor* loaded = ScatterOf("Scatter");
  ASSERT_NE(loaded, nullptr);
  // Means something because the original is still alive in the kept scene: a freed object's
  // address could be given to the new one.
  EXPECT_NE(loaded, original);
  EXPECT_EQ(loaded->previewComputed, 0);
  ExpectSameParameters(original->pblock, loaded->pblock, GetCOREInterface()->GetINodeByName(_M("Ground")));
  // The kept scene owns the original and its parameter block, so it can go only after the
  // comparison.
  kept.reset();
}

// Starting from type 2 makes a repeated migration visible: the first load turns 2 into 1, and a
// second migration would turn 1 into 0. The version 2 written by the first run keeps the second
// load from doing so.
TEST_F(VerrandorSceneFile, LoadingRunsTheMigrationOnce) {
  auto* scatter = new Verrandor();
  GetCOREInterface()->CreateObjectNode(scatter)->SetName(_M("Scatter"));
  scatter->pblock->SetValue(kUIVersion, 0, 0);
  scatter->pblock->SetValue(kPreviewType, 0, 2);
  std::string error;
  ASSERT_TRUE(LoadScene(SaveToMemory(), error)) << error;
  IParamBlock2* loaded = ScatterOf("Scatter")->pblock;
  EXPECT_EQ(loaded->GetInt(kPreviewMode), kPreviewAlways);
  EXPECT_EQ(loaded->GetInt(kPreviewType), 1);
  EXPECT_EQ(loaded->GetInt(kUIVersion), 2);
  ASSERT_TRUE(LoadScene(SaveToMemory(), error)) << error;
  EXPECT_EQ(ScatterOf("Scatter")->pblock->GetInt(kPreviewType), 1) << "a second load changes nothing";
}

TEST_F(VerrandorSceneFile, BrokenFilesLoadNothing) {
  MakeNode(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID, "Ground");
  GetCOREInterface()->CreateObjectNode(new Verrandor())->SetName(_M("Scatter"));
  const std::vector<uint8_t> file = SaveToMemory();
  GetCOREInterface()->ResetScene();
  // A differently named object is in the scene while the loads fail. Finding its name afterwards
  // proves that a refused file neither replaced nor emptied the scene.
  GetCOREInterface()->CreateObjectNode(new Verrandor())->SetName(_M("Current"));

  for (size_t cut : {size_t(0), size_t(7), file.size() / 3, file.size() / 2, file.size() - 1}) {
    std::string error;
    EXPECT_FALSE(LoadScene(std::vector<uint8_t>(file.begin(), file.begin() + cut), error)) << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_NE(ScatterOf("Current"), nullptr) << "the current scene stays";
  }
  std::vector<uint8_t> corrupt = file;
  // Leaves the first eight bytes alone and alters bytes 8, 105, 202 and so on, spread over the
  // file. XOR with a non-zero value changes a byte whatever it held.
  for (size_t i = 8; i < corrupt.size(); i += 97) corrupt[i] ^= 0x5A;
  std::string error;
  LoadScene(corrupt, error);  // may or may not be readable: it must not crash
  // Without the scatter object's class the file is refused as a whole.
  GetCOREInterface()->GetDllDir().ClassDir().RemoveClass(GetVerrandorClassDesc());
  // Uses the undamaged bytes, so that the refusal comes from the absent class and not from the
  // data.
  EXPECT_FALSE(LoadScene(file, error));
  EXPECT_NE(error.find("class"), std::string::npos) << error;
}

// A block saved by the first layout (no UI_Version, no PreviewMode and the newer parameters)
// loads with their defaults and is migrated after loading.
TEST_F(VerrandorSceneFile, OlderBlockLoadsWithDefaultsAndMigrates) {
  class OldOwner : public ClassDesc2 {
   public:
    void* Create(BOOL) override { return nullptr; }
    const MCHAR* ClassName() override { return _M("Old"); }
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(7, 7); }
  } oldOwner;
  ParamBlockDesc2* current = GetVerrandorParamBlockDesc();
  std::vector<ParamDef> oldParams;
  // Builds the old layout by leaving out the parameters whose ID is kSplineRule or higher. This
  // depends on newer parameters having higher IDs than the old ones.
  for (int i = 0; i < current->Count(); ++i)
    if (current->GetParamDefByIndex(i).id < kSplineRule) oldParams.push_back(current->GetParamDefByIndex(i));
  ParamBlockDesc2 oldDesc({0, _M("parameters"), &oldOwner, 0x226, 1, 0}, {}, oldParams);
  IParamBlock2* oldBlock = CreateParameterBlock2(&oldDesc);
  INode* spline = MakeNode(SHAPE_CLASS_ID, splineShapeClassID, "Path");
  oldBlock->SetValue(kPreviewType, 0, 2);
  oldBlock->SetValue(kNodeMesh, 0, spline);
  oldBlock->SetValue(kCount, 0, 321);

  ISave isave;
  isave.BeginChunk(0x4000);
  ASSERT_EQ(oldBlock->Save(&isave), IO_OK);
  isave.EndChunk();

  // As a scene load does: a new block of the current declaration reads the saved data, gets
  // its references back and goes into the object.
  IParamBlock2* loadedBlock = CreateParameterBlock2(current);
  ILoad iload(isave.Data());
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  ASSERT_EQ(loadedBlock->Load(&iload), IO_OK);
  iload.CloseChunk();
  // References are numbered by the declaration, so an index in the old block can mean another
  // place in the new one. RemapRefOnLoad translates it once Load has read the data; a target with
  // a negative result is not passed on.
  for (int i = 0; i < oldBlock->NumRefs(); ++i)
    if (RefTargetHandle target = oldBlock->GetReference(i)) {
      const int now = loadedBlock->RemapRefOnLoad(i);
      if (now >= 0) loadedBlock->ReplaceReference(now, target);
    }
  auto* scatter = new Verrandor();
  GetCOREInterface()->CreateObjectNode(scatter);
  scatter->ReplaceReference(0, loadedBlock);
  EXPECT_EQ(scatter->pblock->GetInt(kCount), 321);
  EXPECT_EQ(scatter->pblock->GetInt(kUIVersion), 0) << "not saved: the default";
  EXPECT_EQ(scatter->pblock->GetInt(kUseSpline), 1);

  // Called by hand, since no scene load runs here. Version 0 takes the full path: type 2 becomes 1
  // with the preview mode set to always, and the spline goes from kNodeMesh to kSplineRule.
  scatter->MigrateLoadedSettings();
  EXPECT_EQ(scatter->pblock->GetInt(kPreviewMode), kPreviewAlways);
  EXPECT_EQ(scatter->pblock->GetInt(kPreviewType), 1);
  EXPECT_EQ(scatter->pblock->GetINode(kNodeMesh), nullptr);
  EXPECT_EQ(scatter->pblock->GetINode(kSplineRule), spline);
  EXPECT_EQ(scatter->pblock->GetInt(kUIVersion), 2);
  // The old block went into no object, so the test deletes it, while the declaration it was made
  // from still exists.
  oldBlock->DeleteThis();
}

}  // namespace
}  // namespace verrandor

#pragma once
// Header only, so that the platform and the integration tests share it.
// A plug-in-like object class for tests of nodes, scene files and the host program: a
// geometric object with one parameter block (reference 0) holding numbers, a node, a table of
// nodes and a table of reference targets, a little data of its own, and a post-load callback.
#include <string>

#include "host/class_desc.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mouse_callback.h"
#include "host/object.h"
#include "host/viewexp.h"

namespace scene_test {

inline constexpr Class_ID kTestObjectClassID(0x7e57c1a5, 0x0b1ec7);
enum TestParam { kAmount, kCount, kEnabled, kTint, kSurface, kSources, kCurves, kMap };

// The chunk of the object's own data.
constexpr USHORT kOwnDataChunk = 0x0001;

// What the test objects' post-load callbacks saw and how many were deleted unrun.
struct PostLoadRecord {
  int runs = 0;
  int deletedUnrun = 0;
  bool sawLoadedBlock = false;  // the object's block held the loaded Amount when it ran
};
PostLoadRecord& PostLoads();

class TestObject : public GeomObject {
 public:
  TestObject();
  IParamBlock2* pblock = nullptr;
  int ownData = 0;        // saved by the object itself
  bool failLoad = false;  // a saved ownData of -1 makes Load fail (after registering its callback)

  Class_ID ClassID() override { return kTestObjectClassID; }
  void GetClassName(MSTR& name) override { name = _M("TestObject"); }
  void InitNodeName(MSTR& name) override { name = _M("Test"); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? pblock : nullptr; }
  void SetReference(int i, RefTargetHandle target) override {
    if (i == 0) pblock = dynamic_cast<IParamBlock2*>(target);
  }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int) override { return pblock; }
  IParamBlock2* GetParamBlockByID(BlockID id) override { return pblock && pblock->ID() == id ? pblock : nullptr; }
  ReferenceTarget* Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  CreateMouseCallBack* GetCreateMouseCallBack() override;
};

// The class descriptor; Register adds it to the host's class directory.
ClassDesc2* TestObjectDesc();
inline void Register() { GetCOREInterface()->GetDllDir().ClassDir().AddClass(TestObjectDesc()); }
inline void Unregister() { GetCOREInterface()->GetDllDir().ClassDir().RemoveClass(TestObjectDesc()); }

inline PostLoadRecord& PostLoads() {
  static PostLoadRecord record;
  return record;
}

namespace detail {

class TestClassDesc : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return new TestObject; }
  const MCHAR* ClassName() override { return _M("TestObject"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return kTestObjectClassID; }
};

class TestPostLoad : public PostLoadCallback {
 public:
  explicit TestPostLoad(TestObject* object) : object(object) {}
  ~TestPostLoad() override {
    if (!ran) ++PostLoads().deletedUnrun;
  }
  void proc(ILoad*) override {
    ran = true;
    ++PostLoads().runs;
    PostLoads().sawLoadedBlock = object->pblock && object->pblock->GetFloat(kAmount, 0) == 2.5f;
    delete this;
  }

 private:
  TestObject* object;
  bool ran = false;
};

// The scatter object's creation protocol: the first point places the node, the second sets
// the size ("Amount") from the distance, 10 for a click.
class TestCreateCallBack : public CreateMouseCallBack {
 public:
  TestObject* object = nullptr;
  int proc(ViewExp* vpt, int msg, int point, int, IPoint2 m, Matrix3& mat) override {
    if (msg == MOUSE_ABORT) return CREATE_ABORT;
    if (msg != MOUSE_POINT && msg != MOUSE_MOVE) return CREATE_CONTINUE;
    IPoint2 snapped;
    const Point3 p = vpt->SnapPoint(m, snapped, nullptr, 0);
    if (point == 0) {
      first = p;
      mat = TransMatrix(p);
      object->pblock->SetValue(kAmount, 0, 0.0001f);
      return CREATE_CONTINUE;
    }
    const float d = (p - first).Length();
    object->pblock->SetValue(kAmount, 0, d < 0.0001f ? 10.0f : d);
    return msg == MOUSE_POINT ? CREATE_STOP : CREATE_CONTINUE;
  }

 private:
  Point3 first;
};

inline ParamDef Param(ParamID id, const MCHAR* name, ParamType2 type, int tabSize = 0, ParamValue byDefault = {}) {
  ParamDef def;
  def.id = id;
  def.internalName = name;
  def.type = type;
  def.tabSize = tabSize;
  def.flags = type == TYPE_FLOAT ? P_ANIMATABLE : 0;
  def.defaultValue = byDefault;
  return def;
}

}  // namespace detail

inline ClassDesc2* TestObjectDesc() {
  using namespace detail;
  static TestClassDesc desc;
  static ParamBlockDesc2 block(ParamBlockHeader{0, _M("parameters"), &desc, P_AUTO_CONSTRUCT | P_VERSION, 1, 0}, {},
                               {Param(kAmount, _M("Amount"), TYPE_FLOAT, 0, 1.0f), Param(kCount, _M("Count"), TYPE_INT, 0, 5),
                                Param(kEnabled, _M("Enabled"), TYPE_BOOL, 0, 1), Param(kTint, _M("Tint"), TYPE_RGBA),
                                Param(kSurface, _M("Surface"), TYPE_INODE), Param(kSources, _M("Sources"), TYPE_INODE_TAB, 3),
                                Param(kCurves, _M("Curves"), TYPE_REFTARG_TAB, 2), Param(kMap, _M("Map"), TYPE_TEXMAP)});
  return &desc;
}

inline TestObject::TestObject() { TestObjectDesc()->MakeAutoParamBlocks(this); }

inline ReferenceTarget* TestObject::Clone(RemapDir& remap) {
  auto* clone = new TestObject;
  clone->ReplaceReference(0, remap.CloneRef(pblock));
  clone->ownData = ownData;
  BaseClone(this, clone, remap);
  return clone;
}

inline IOResult TestObject::Save(ISave* isave) {
  isave->BeginChunk(kOwnDataChunk);
  ULONG written;
  const int32_t value = failLoad ? -1 : ownData;
  isave->Write(&value, sizeof value, &written);
  isave->EndChunk();
  return IO_OK;
}

inline IOResult TestObject::Load(ILoad* iload) {
  iload->RegisterPostLoadCallback(new detail::TestPostLoad(this));
  while (iload->OpenChunk() == IO_OK) {
    if (iload->CurChunkID() == kOwnDataChunk) {
      int32_t value = 0;
      ULONG read;
      iload->Read(&value, sizeof value, &read);
      if (value == -1) return IO_ERROR;
      ownData = value;
    }
    iload->CloseChunk();
  }
  return IO_OK;
}

inline CreateMouseCallBack* TestObject::GetCreateMouseCallBack() {
  static detail::TestCreateCallBack callback;
  callback.object = this;
  return &callback;
}

}  // namespace scene_test

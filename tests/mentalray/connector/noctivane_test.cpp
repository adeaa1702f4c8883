// The mental ray connector's hidden object: its class, its answers to the host, and the
// geometry shader it hands the translator (the host's wrapper of the shipped declaration, or
// a counting wrapper class in its place).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

#include "connector_entry.h"
#include "connector_strings.h"
#include "host/animatable.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/shader_wrapper.h"
#include "noctivane.h"
#include "noctivane_ids.h"
#include "profile/host_profile.h"

namespace {

using namespace noctivane_connector;

// Creates connector objects through their class descriptor, puts them in scene nodes and asks them
// for the geometry shader: a new texture-map wrapper whose block carries the node's handle and the
// time keys. The tests share global state, namely the scene, the host's class directory, the
// animate mode and the connector's module handle, so the fixture resets the host before and after
// a test. A wrapper class has to be registered before a request can succeed. Wrappers belong to
// the caller, as do objects that no node holds, and both are ended with DeleteThis.
class NoctivaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_testing::ResetHost();
    // The fixture's own address serves as a distinct non-null handle; no module is loaded there,
    // it only has to come back from the descriptor unchanged.
    connector::SetModuleHandle(reinterpret_cast<HINSTANCE>(this));
    // The process id keeps test processes that run at the same time out of each other's folders.
    root = std::filesystem::temp_directory_path() / ("noctivane-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    GetCOREInterface()->SetDir(APP_MAXROOT_DIR, root.string());
  }
  void TearDown() override {
    host_testing::ResetHost();
    connector::SetModuleHandle(nullptr);
    std::filesystem::remove_all(root);
  }

  // The host's wrapper class over the shipped declaration file, installed where mental ray
  // finds it.
  void InstallShippedDeclarations() {
    std::filesystem::create_directories(ShaderDeclarationFolder());
    std::filesystem::copy_file(NOCTIVANE_DECLARATION_FILE,
                               std::filesystem::path(ShaderDeclarationFolder()) / "VerrandorMental.mi");
    RegisterShaderWrapperClass(GetCOREInterface()->GetDllDir().ClassDir());
  }

  Noctivane* NewObject() {
    // Create returns a void*, so the pointer is first taken as Object* and only then cast down.
    // The class has more than one base, and a direct cast from void* to Noctivane* would not
    // adjust the address.
    return static_cast<Noctivane*>(static_cast<Object*>(connector::TheClassDesc()->Create(FALSE)));
  }

  // A node holding a new connector object, below `parent` (the root when null).
  INode* NodeWithObject(INode* parent = nullptr) {
    // The node holds the object from here on, so tests using this helper do not delete it
    // themselves.
    INode* node = GetCOREInterface()->CreateObjectNode(NewObject());
    if (parent) parent->AttachChild(node);
    return node;
  }

  std::filesystem::path root;
};

// The strings themselves are read from the built file's table (noctivane_loading_test.cpp).
TEST_F(NoctivaneTest, AHiddenGeometryClassWithTheTranslationPart) {
  auto* desc = static_cast<ClassDesc2*>(connector::TheClassDesc());
  EXPECT_EQ(desc->IsPublic(), 0);
  EXPECT_EQ(desc->OkToCreate(GetCOREInterface()), FALSE);
  EXPECT_STREQ(desc->Category(), _M("Verrandor"));
  EXPECT_EQ(desc->SuperClassID(), 0x10u);
  EXPECT_EQ(desc->ClassID(), Class_ID(0x124e2e09, 0x094e4951));
  EXPECT_EQ(desc->HInstance(), connector::ModuleHandle());

  Noctivane* object = NewObject();
  MSTR name;
  object->InitNodeName(name);
  EXPECT_EQ(name, _M("NoctivaneConnector_"));
  EXPECT_EQ(object->ClassID(), NOCTIVANE_CLASS_ID);

  // The translation part for its id only.
  Animatable* asHost = object;
  BaseInterface* part = asHost->GetInterface(MR_GEOM_SHADER_TRANSLATION_ID);
  // The cast goes through the translation base because the answer has to be the address of that
  // very part, which can differ from the object's own. The next check relies on it when it casts
  // the part back.
  ASSERT_EQ(part, static_cast<BaseInterface*>(static_cast<imrGeomShaderTranslation*>(object)));
  EXPECT_EQ(static_cast<imrGeomShaderTranslation*>(part)->GetScale(), Point3(1, 1, 1));
  EXPECT_EQ(asHost->GetInterface(IMRSHADERTRANSLATION_INTERFACE_ID), nullptr);
  object->DeleteThis();

  // The names are looked up in the module of this handle; without one they are null, not empty,
  // which callers have to allow for.
  connector::SetModuleHandle(nullptr);
  EXPECT_EQ(desc->ClassName(), nullptr);
  EXPECT_EQ(desc->InternalName(), nullptr);
}

// The validity is a single tick, not a whole frame: at 160 ticks a frame, 1600 is inside while
// 1599 and 1601 are already outside.
TEST_F(NoctivaneTest, ValidAtTheAskedFrameOnly) {
  Noctivane* object = NewObject();
  const TimeValue frame10 = 10 * GetTicksPerFrame();
  const Interval valid = object->ObjectValidity(frame10);
  EXPECT_TRUE(valid.InInterval(frame10));
  EXPECT_FALSE(valid.InInterval(frame10 - 1));
  EXPECT_FALSE(valid.InInterval(frame10 + 1));
  object->DeleteThis();
}

TEST_F(NoctivaneTest, TwoRequestsGiveTwoWrappersOfTheNodeWithTheSameTimeKeys) {
  InstallShippedDeclarations();
  // The parent holds no object, so the search for the node has to pass through an empty node to
  // reach the right one.
  INode* parent = GetCOREInterface()->CreateObjectNode(nullptr);
  INode* node = NodeWithObject(parent);
  auto* object = static_cast<Noctivane*>(node->GetObjectRef());
  Texmap* first = object->GetGeomShader();
  Texmap* second = object->GetGeomShader();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  for (Texmap* wrapper : {first, second}) {
    EXPECT_STREQ(WrappedShaderName(wrapper), _M("VerrandorMental"));
    IParamBlock2* block = wrapper->GetParamBlock(0);
    EXPECT_EQ(block->GetInt(0, 0), static_cast<int>(node->GetHandle()));
    EXPECT_EQ(block->KeyCount(0), 0) << "\"Node Id\" is not animated";
    // Two keys span the time range, -1000 at tick -100000000 and 1000 at 100000000, with a
    // straight line between them. The value is thus the tick divided by 100000, which gives 500 at
    // 50000000.
    EXPECT_FLOAT_EQ(block->GetFloat(1, -100000000), -1000.0f);
    EXPECT_FLOAT_EQ(block->GetFloat(1, 100000000), 1000.0f);
    EXPECT_FLOAT_EQ(block->GetFloat(1, 50000000), 500.0f);
    // The second pass is the telling one: asking again must not add keys to those the first
    // wrapper got.
    EXPECT_EQ(block->KeyCount(1), first->GetParamBlock(0)->KeyCount(1));
  }
  first->DeleteThis();
  second->DeleteThis();
}

// The time keys have to be there whether or not the user is animating, and the request must leave
// the mode as it found it. With the mode off, 1000 at the last key shows that the keys do not
// depend on the user's setting.
TEST_F(NoctivaneTest, TheUsersAnimateModeIsKept) {
  InstallShippedDeclarations();
  INode* node = NodeWithObject();
  for (bool animating : {false, true}) {
    SCOPED_TRACE(animating ? "animate on" : "animate off");
    animating ? AnimateOn() : AnimateOff();
    Texmap* wrapper = static_cast<Noctivane*>(node->GetObjectRef())->GetGeomShader();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(Animating() != FALSE, animating);
    EXPECT_FLOAT_EQ(wrapper->GetParamBlock(0)->GetFloat(1, 100000000), 1000.0f);
    wrapper->DeleteThis();
  }
  // The last pass left the mode on, so it is switched off for whatever runs next.
  AnimateOff();
}

// Breadth first, the walk would be A, B, A1 and would answer B, and so would a walk in order of
// creation. Only descending below A before moving on to B gives A1.
TEST_F(NoctivaneTest, TheNodeIsFoundDepthFirst) {
  // root -> A -> A1 (holds the object), root -> B (holds it too): A1 comes first.
  Noctivane* object = NewObject();
  INode* a = GetCOREInterface()->CreateObjectNode(nullptr);
  INode* b = GetCOREInterface()->CreateObjectNode(object);
  INode* a1 = GetCOREInterface()->CreateObjectNode(object);
  a->AttachChild(a1);
  // B was made before A1; the root lists A, then B.
  ASSERT_EQ(GetCOREInterface()->GetRootNode()->GetChildNode(0), a);
  EXPECT_EQ(FindNodeOfObject(object), a1);
  GetCOREInterface()->DeleteNode(a1);
  EXPECT_EQ(FindNodeOfObject(object), b);
}

// In place of the host's wrapper class: maps that count themselves, with a block that may
// lack the shader's parameters.
int liveWrappers = 0;

// The count rises and falls with construction and destruction, so a wrapper that a failed request
// forgets to delete stays visible in liveWrappers. A null descriptor gives a wrapper without a
// block.
class CountingWrapper : public Texmap {
 public:
  explicit CountingWrapper(ParamBlockDesc2* desc) : block(desc ? CreateParameterBlock2(desc) : nullptr) {
    ++liveWrappers;
  }
  ~CountingWrapper() override {
    --liveWrappers;
    if (block) block->DeleteThis();
  }
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? block : nullptr; }

 private:
  IParamBlock2* block;
};

// Carries the class id and superclass id of the host's wrapper class, so a lookup by those ids
// finds this one instead.
class CountingWrapperClassDesc : public ClassDesc2 {
 public:
  explicit CountingWrapperClassDesc(ParamBlockDesc2* desc) : desc(desc) {}
  // Converted to Texmap* before it becomes a void*, so that the receiver can cast it back to the
  // same base.
  void* Create(BOOL) override { return static_cast<Texmap*>(new CountingWrapper(desc)); }
  const MCHAR* ClassName() override { return _M("Counting wrapper"); }
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  Class_ID ClassID() override { return MENTAL_SHADER_WRAPPER_CLASS_ID; }

 private:
  ParamBlockDesc2* desc;
};

// "Time" is flagged animatable because it has to take keys. The descriptor is handed to the
// caller, and the test keeps its two in statics so that all passes share them.
ParamBlockDesc2* WrapperBlock(bool withTime) {
  std::vector<ParamDef> params{{.id = 0, .internalName = _M("Node Id"), .type = TYPE_INT}};
  if (withTime) params.push_back({.id = 1, .internalName = _M("Time"), .type = TYPE_FLOAT, .flags = P_ANIMATABLE});
  return new ParamBlockDesc2(ParamBlockHeader{0, _M("wrapper"), nullptr, 0, 0, 0}, {}, std::move(params));
}

// A request that fails must return null, delete any wrapper it made and still restore the animate
// mode. Each of the four cases runs in both modes, eight passes in all.
TEST_F(NoctivaneTest, NoWrapperWithoutANodeOrTheShadersParametersAndNoneLeftBehind) {
  static ParamBlockDesc2* whole = WrapperBlock(true);
  static ParamBlockDesc2* withoutTime = WrapperBlock(false);
  struct Case {
    const char* what;
    ParamBlockDesc2* block;
    bool inScene;
    bool answered;
  } cases[] = {
      {"a whole block, the object in a node", whole, true, true},
      {"no node holds the object", whole, false, false},
      {"the block lacks \"Time\"", withoutTime, true, false},
      {"the wrapper has no block", nullptr, true, false},
  };
  for (const Case& c : cases) {
    for (bool animating : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (animating ? ", animate on" : ", animate off"));
      host_testing::ResetHost();
      // The class directory is given the address of this local, so the host is reset at the end of
      // the pass, before the descriptor goes out of scope.
      CountingWrapperClassDesc wrappers(c.block);
      GetCOREInterface()->GetDllDir().ClassDir().AddClass(&wrappers);
      animating ? AnimateOn() : AnimateOff();
      liveWrappers = 0;
      Noctivane* object = c.inScene ? static_cast<Noctivane*>(NodeWithObject()->GetObjectRef()) : NewObject();
      Texmap* wrapper = object->GetGeomShader();
      EXPECT_EQ(wrapper != nullptr, c.answered);
      EXPECT_EQ(liveWrappers, c.answered ? 1 : 0);
      EXPECT_EQ(Animating() != FALSE, animating);
      if (wrapper) wrapper->DeleteThis();
      if (!c.inScene) object->DeleteThis();
      host_testing::ResetHost();
    }
  }
}

// The object sits in a node and the wrapper class is registered, so the absent declaration is the
// one reason left for a null answer.
TEST_F(NoctivaneTest, NoWrapperWhenTheHostHasNoDeclarationOfTheShader) {
  RegisterShaderWrapperClass(GetCOREInterface()->GetDllDir().ClassDir());  // nothing installed
  INode* node = NodeWithObject();
  EXPECT_EQ(static_cast<Noctivane*>(node->GetObjectRef())->GetGeomShader(), nullptr);
}

// The connector's strings are looked up into buffers of 256 bytes in the 8-bit builds and of
// 512 wide characters in the wide ones: a longer string is cut to the buffer, terminated.
TEST_F(NoctivaneTest, LongStringsAreCutToTheBuildsStringBuffer) {
  // One place of each buffer goes to the terminator: 256 leaves 255 characters and 512 leaves 511.
  const struct {
    int host;
    size_t kept;  // characters
  } builds[] = {{2009, 255}, {2010, 255}, {2011, 255}, {2012, 255}, {2013, 511}, {2014, 511}};
  const auto build = std::find_if(std::begin(builds), std::end(builds),
                                  [](const auto& b) { return b.host == host_profile::kHostVersion; });
  // A host version without a row stops the test here, before the end iterator could be
  // dereferenced.
  ASSERT_NE(build, std::end(builds)) << host_profile::kHostVersion;
  HMODULE strings = LoadLibrary(LONG_STRINGS_FILE);
  ASSERT_NE(strings, nullptr);
  connector::SetModuleHandle(strings);
  auto* desc = static_cast<ClassDesc2*>(connector::TheClassDesc());
  Noctivane* object = NewObject();
  MSTR className;
  object->GetClassName(className);
  const struct {
    const char* what;
    // Held as a copy, so the comparison does not depend on how long a returned pointer stays
    // valid.
    MSTR text;
    MCHAR repeated;
  } cases[] = {
      {"LibDescription", connector::GetString(connector::IDS_LIBDESCRIPTION) ? connector::GetString(connector::IDS_LIBDESCRIPTION) : _M(""), _M('1')},
      {"ClassName", desc->ClassName() ? desc->ClassName() : _M(""), _M('3')},
      {"InternalName", desc->InternalName() ? desc->InternalName() : _M(""), _M('3')},
      {"GetClassName", className, _M('3')},
      {"SubAnimName", object->SubAnimName(0), _M('4')},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, MSTR(build->kept, c.repeated)) << c.what;
  object->DeleteThis();
  // Cleared before the library is freed, so the connector does not keep the handle of an unloaded
  // module.
  connector::SetModuleHandle(nullptr);
  FreeLibrary(strings);
}

}  // namespace

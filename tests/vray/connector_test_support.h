#pragma once
// A stand-in for the object plug-in's scatter proxy interface, bound into the connector in
// place of Verrandor.dlo's, and small scenes of source and render nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "lumivane.h"
#include "lumivane_class_desc.h"
#include "lumivane_instance.h"
#include "lumivane_strings.h"
#include "scatter_proxy_binding.h"
#include "vray/embree_ray_server.h"
#include "vray/ray_context.h"
#include "vray/ray_server.h"
#include "vray/vray_core.h"
#include "vray_test_support.h"

namespace connector_test {

struct FakeProxyInterface {
  std::vector<ScatterProxy> records;
  bool held = false;
  int calculations = 0, frees = 0, adds = 0;
  std::vector<ObjectMeshSample> table;
};

inline FakeProxyInterface& Fake() {
  static FakeProxyInterface fake;
  return fake;
}

inline void InstallFakeProxyInterface() {
  Fake() = FakeProxyInterface();
  ScatterProxyBinding& b = lumivane::scatterProxy;
  b.calculateScatterProxy = [](int) {
    ++Fake().calculations;
    Fake().held = true;
  };
  b.getScatterProxyCount = [] { return Fake().held ? static_cast<int>(Fake().records.size()) : 0; };
  b.getScatterProxy = []() -> ScatterProxy* { return Fake().held ? Fake().records.data() : nullptr; };
  b.freeScatterProxy = [] {
    if (Fake().held) ++Fake().frees;
    Fake().held = false;
  };
  b.getObjectMeshSample = [](void* object, int animSample) -> ObjectMeshSample* {
    for (ObjectMeshSample& slot : Fake().table)
      if (slot.meshData && slot.object == object && slot.animSample == animSample) return &slot;
    return nullptr;
  };
  b.addObjectMeshSample = [](ScatterProxy* record, void* meshData, Box3* bbox, float scale) {
    ++Fake().adds;
    Fake().table.push_back(ObjectMeshSample{record->object, record->node, *bbox, scale, record->animSample, meshData});
  };
  b.deleteObjectMeshSample = [](int) -> void* { return nullptr; };
}

// What the object plug-in does after every rendered frame.
inline void PostRenderFrame() {
  Fake().held = false;
  Fake().table.clear();
}

inline ScatterProxy Record(INode* source, const Matrix3& tm, int animSample = 0, int seed = 0) {
  static ScatterAnimSettings anim;
  ScatterProxy record{};
  record.tm = tm;
  record.node = source;
  record.object = source->EvalWorldState(0).obj;
  record.seed = seed;
  record.animSample = animSample;
  record.instanceColor[0] = record.instanceColor[1] = record.instanceColor[2] = 0.36f;
  record.anim = &anim;
  return record;
}

class ConnectorTest : public ::testing::Test {
 protected:
  ConnectorTest() : core(&rayServer, &frameData) {}
  void SetUp() override {
    host_testing::ResetHost();
    GetCOREInterface()->Log()->SetEcho(false);
    lumivane::SetModuleHandle(reinterpret_cast<HINSTANCE>(this));
    InstallFakeProxyInterface();
    lumivane::ForgetReportedMeshFiles();
  }
  void TearDown() override {
    EndFrame();
    for (auto* instance : instances) delete instance;
    instances.clear();
    host_testing::ResetHost();
    lumivane::SetModuleHandle(nullptr);
  }

  INode* AddSource(const Mesh& mesh, const Point3& at = Point3()) {
    INode* node = GetCOREInterface()->CreateObjectNode(vray_test::TriObjectOf(mesh));
    node->SetNodeTM(0, TransMatrix(at));
    return node;
  }
  // A render node of a source node, as the object plug-in makes it, and its render instance.
  lumivane::LumivaneInstance* InstanceFor(INode* source) {
    auto* object = static_cast<lumivane::Lumivane*>(static_cast<Object*>(lumivane::GetLumivaneClassDesc()->Create(FALSE)));
    INode* renderNode = GetCOREInterface()->CreateObjectNode(object);
    renderNode->SetName(HostString(std::to_string(static_cast<int32_t>(source->GetHandle()))).c_str());
    renderNode->SetMtl(source->GetMtl());
    auto* instance = static_cast<lumivane::LumivaneInstance*>(object->newRenderInstance(renderNode, &core, 0));
    instances.push_back(instance);
    return instance;
  }

  // The render instance of a source with its entries traced in frame 0, until the frame ends
  // (EndFrame, or TearDown).
  lumivane::LumivaneInstance* CompileFrame(INode* source) {
    framed = InstanceFor(source);
    framed->frameBegin(0, &core);
    framed->compileGeometry(&core);
    std::string error;
    EXPECT_TRUE(rayServer.commit(error)) << error;
    return framed;
  }
  void EndFrame() {
    if (framed == nullptr) return;
    rayServer.endFrame();
    framed->frameEnd(&core);
    framed = nullptr;
  }
  // The context of the hit of a ray straight down onto (x, y).
  VUtils::VRayContext HitFromAbove(float x, float y) {
    VUtils::RSRay ray;
    ray.p = VUtils::DVector(x, y, 4);
    ray.dir = VUtils::Vector(0, 0, -1);
    VUtils::IntersectionData isData;
    EXPECT_TRUE(rayServer.findIntersection(ray, isData));
    VUtils::VRayContext rc(&core, 0, 0);
    rc.setHit(ray, isData);
    return rc;
  }

  VUtils::EmbreeRayServer rayServer;
  VUtils::FrameData frameData;
  VUtils::VRayCore core;
  std::vector<lumivane::LumivaneInstance*> instances;
  lumivane::LumivaneInstance* framed = nullptr;
};

inline int OwnedCount(const lumivane::LumivaneInstance& instance) {
  int n = 0;
  for (const lumivane::OwnedMesh* m = instance.ownedMeshes; m; m = m->next) ++n;
  return n;
}

}  // namespace connector_test

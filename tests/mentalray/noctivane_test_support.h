#pragma once
// The shader library VerrandorMental.dll linked by the mental ray stand-in, its shipped
// declarations declared, and a plug-in serving scatter records installed as Verrandor.dlo.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixtures/mentalray/records_proxy.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/triobj.h"
#include "mr/declaration_file.h"
#include "mr/renderer.h"
#include "mr/shader.h"
#include "support/fresh_host.h"

namespace noctivane_test {

inline bool Value(const char* parameter, miParam_type type, void* value) {
  return mi_api_parameter_name(mi_mem_int_strdup(parameter)) && mi_api_parameter_value(type, value, nullptr, nullptr);
}


// One triangle object, as a source translation would make it.
inline miTag MakeTriangle() {
  miObject* object = mi_api_object_begin(mi_mem_int_strdup("triangle"));
  if (object == nullptr) return 0;
  object->visible = object->shadow = 1;
  mi_api_basis_list_clear();
  mi_api_object_group_begin(0.0);
  const miVector corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const miVector& corner : corners) mi_api_vector_xyz_add(&corner);
  for (int k = 0; k < 3; ++k) mi_api_vertex_add(k);
  mi_api_poly_begin_tag(1, 0);
  for (int k = 0; k < 3; ++k) mi_api_poly_index_add(k);
  mi_api_poly_end();
  mi_api_object_group_end();
  return mi_api_object_end();
}

class NoctivaneLinked : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    mr::ResetDatabase();
    ASSERT_TRUE(mr::LinkLibrary(NOCTIVANE_FILE));
    std::vector<mr::ShaderDeclaration> declarations;
    std::string error;
    ASSERT_TRUE(mr::ReadDeclarationFile(NOCTIVANE_DECLARATION_FILE, declarations, error)) << error;
    for (const mr::ShaderDeclaration& declaration : declarations) ASSERT_NE(mr::Declare(declaration), 0u);
  }
  void TearDown() override {
    mr::ResetDatabase();
    FreshHost::TearDown();
  }

  // Installs a plug-in file under a name (Verrandor.dlo) and loads it as the host does.
  void LoadObjectPlugin(const char* file, const char* name = "Verrandor.dlo") {
    Install(file, name, "plugins");
    DllDir& dir = GetCOREInterface()->GetDllDir();
    ASSERT_TRUE(dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), HostString(name).c_str()));
  }
  // The records proxy as Verrandor.dlo, and its state.
  RecordsProxyState& LoadRecordsProxy() {
    LoadObjectPlugin(RECORDS_PROXY_FILE);
    DllDir& dir = GetCOREInterface()->GetDllDir();
    auto state = reinterpret_cast<RecordsProxyStateProc>(GetProcAddress(dir[dir.Count() - 1].GetHandle(), "recordsProxyState"));
    return *state();
  }

  static INode* NewNode() { return GetCOREInterface()->CreateObjectNode(CreateNewTriObject()); }

  // A render node standing for the source node, named with its handle.
  static INode* RenderNodeNamed(const std::string& name) {
    INode* node = NewNode();
    node->SetName(HostString(name).c_str());
    return node;
  }

  // Runs the geometry shader for the render node at the frame; the instance tags it made.
  miBoolean RunGeometryShader(INode* renderNode, std::vector<miTag>& instances, int frame = 0) {
    mi_api_function_call(mi_mem_int_strdup("VerrandorMental"));
    miInteger nodeId = static_cast<miInteger>(renderNode->GetHandle());
    miScalar time = 0.0f;
    Value("Node Id", miTYPE_INTEGER, &nodeId);
    Value("Time", miTYPE_SCALAR, &time);
    const miTag function = mi_api_function_call_end(0);
    miCamera camera{frame};
    miState state{};
    state.camera = &camera;
    miTag result = 0;
    const miBoolean ran = mi_call_shader(&result, miSHADER_GEOMETRY, &state, function);
    instances = result ? mr::TagListOf(result) : std::vector<miTag>{};
    return ran;
  }
};

// A record of the source node at a translation.
inline ScatterProxy Record(INode* source, void* object, Point3 at = Point3(), int seed = 0,
                           std::array<float, 3> colour = {0.36f, 0.36f, 0.36f}) {
  ScatterProxy record{};
  record.tm = Matrix3(Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1), at);
  record.node = source;
  record.object = object;
  record.seed = seed;
  for (int c = 0; c < 3; ++c) record.instanceColor[c] = colour[c];
  return record;
}

}  // namespace noctivane_test

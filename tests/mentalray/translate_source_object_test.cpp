// Source objects translated into the renderer's scene database: meshes as polygon objects with
// their map channels, normals and materials; proxies as calls of "mip_binaryproxy".
#include "translate_source_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/file_resolution.h"
#include "host/iparamb2.h"
#include "host/triobj.h"
#include "host/units.h"
#include "mr/binary_proxy.h"
#include "mr/proxy_object.h"
#include "noctivane_test_support.h"

namespace {

namespace fs = std::filesystem;
using noctivane::TranslateSourceObject;
using noctivane::WriteMeshObject;

static_assert(noctivane::MENTALRAY_PROXY_CLASS_ID == ::MENTALRAY_PROXY_CLASS_ID);
static_assert(noctivane::kMentalRayProxyFileName == ::kMentalRayProxyFileName);
static_assert(noctivane::kMentalRayProxyScale == ::kMentalRayProxyScale);

// One triangle with material id 5 and no smoothing group; map channels as given.
TriObject* Triangle(int maps) {
  TriObject* tri = CreateNewTriObject();
  Mesh& mesh = tri->GetMesh();
  mesh.setNumVerts(3);
  mesh.setVert(0, Point3(0, 0, 0));
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(0, 1, 0));
  mesh.setNumFaces(1);
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[0].setMatID(5);
  mesh.setNumMaps(maps, FALSE);
  return tri;
}

// The log lines of the calls that make vertices and polygons and read the materials.
std::vector<std::string> WriterCalls() {
  std::vector<std::string> calls;
  for (const std::string& line : mr::CallLog())
    if (line.rfind("mi_api_vertex", 0) == 0 || line.rfind("mi_api_poly", 0) == 0 || line.rfind("mi_db_", 0) == 0 ||
        line.rfind("mi_api_object", 0) == 0)
      calls.push_back(line);
  return calls;
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& start) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
}

class TranslateSource : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    mr::ResetDatabase();
    mr::SetCallLogging(true);
  }
  void TearDown() override {
    mr::SetCallLogging(false);
    mr::ResetDatabase();
    FreshHost::TearDown();
  }

  // A render node's instance carrying a material list of `count` entries (none for -1); its tag.
  miTag RenderNodeInstance(int count, std::vector<miTag>& materials) {
    for (int i = 0; i < count; ++i) materials.push_back(mi_api_taglist(nullptr, 0));
    const miTag list = count >= 0 ? mi_api_taglist(materials.data(), count) : miNULLTAG;
    miInstance* instance = mi_api_instance_begin(mi_mem_int_strdup("render node"));
    instance->material = list;
    return mi_api_instance_end(nullptr, 0, 0);
  }
};

// Vectors: the vertices, then the map vertices of channels 1 and 3, then the normals. Each face
// corner: its vertex, its normal, and a texture index for each of channels 1, 2 and 3, channel
// 2's pointing at channel 3's first map vertex. Material id 5 under a list of 3 takes entry 2.
TEST_F(TranslateSource, WritesVectorsVerticesAndPolygonsInOrder) {
  TriObject* tri = Triangle(4);
  Mesh& mesh = tri->GetMesh();
  mesh.setMapSupport(1);
  mesh.setNumMapVerts(1, 2);
  mesh.mapVerts(1)[0] = Point3(0.5f, 0.5f, 0);
  mesh.mapVerts(1)[1] = Point3(0.25f, 0.75f, 0);
  mesh.mapFaces(1)[0].setTVerts(1, 0, 1);
  mesh.setMapSupport(3);
  mesh.setNumMapVerts(3, 3);
  for (int i = 0; i < 3; ++i) mesh.mapVerts(3)[i] = Point3(0.1f * i, 0, 1);
  mesh.mapFaces(3)[0].setTVerts(2, 1, 0);
  std::vector<miTag> materials;
  miCamera camera{0};
  miState state{};
  state.camera = &camera;
  state.instance = RenderNodeInstance(3, materials);
  mr::ClearCallLog();

  const miTag object = WriteMeshObject(tri, 0, &state);
  ASSERT_NE(object, 0u);
  const std::string instance = std::to_string(state.instance);
  const std::string list = std::to_string(materials.size() + 1);  // the list follows its entries
  const std::vector<std::string> expected = {
      "mi_api_object_begin (null)",
      "mi_api_object_group_begin 0",
      "mi_api_vertex_add 0", "mi_api_vertex_normal_add 8", "mi_api_vertex_tex_add 4 -1 -1",
      "mi_api_vertex_tex_add 5 -1 -1", "mi_api_vertex_tex_add 7 -1 -1",
      "mi_api_vertex_add 1", "mi_api_vertex_normal_add 8", "mi_api_vertex_tex_add 3 -1 -1",
      "mi_api_vertex_tex_add 5 -1 -1", "mi_api_vertex_tex_add 6 -1 -1",
      "mi_api_vertex_add 2", "mi_api_vertex_normal_add 8", "mi_api_vertex_tex_add 4 -1 -1",
      "mi_api_vertex_tex_add 5 -1 -1", "mi_api_vertex_tex_add 5 -1 -1",
      "mi_db_access " + instance, "mi_db_access " + list,
      "mi_api_poly_begin_tag 1 " + std::to_string(materials[2]),
      "mi_api_poly_index_add 0", "mi_api_poly_index_add 1", "mi_api_poly_index_add 2", "mi_api_poly_end",
      "mi_db_unpin " + list, "mi_db_unpin " + instance,
      "mi_api_object_group_end", "mi_api_object_end"};
  EXPECT_EQ(WriterCalls(), expected);

  const mr::Geometry* geometry = mr::ObjectGeometry(object);
  ASSERT_NE(geometry, nullptr);
  ASSERT_EQ(geometry->vectors.size(), 9u);
  EXPECT_FLOAT_EQ(geometry->vectors[1].x, 1.0f);      // vertex 1
  EXPECT_FLOAT_EQ(geometry->vectors[4].y, 0.75f);     // channel 1, map vertex 1
  EXPECT_FLOAT_EQ(geometry->vectors[7].x, 0.2f);      // channel 3, map vertex 2
  EXPECT_FLOAT_EQ(geometry->vectors[8].z, 1.0f);      // the face's normal
  const auto* record = static_cast<const miObject*>(mi_db_access(object));
  EXPECT_TRUE(record->visible && record->shadow);
  mi_db_unpin(object);
  EXPECT_EQ(mr::PinCount(state.instance), 0);
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
  EXPECT_EQ(mr::LiveStrings(), 0u);
  tri->DeleteThis();
}

// Without map channels beyond channel 0 a vertex carries no texture index; the polygons of a
// render node without a material list, or with an empty one, get no material and nothing is
// read at tag 0.
TEST_F(TranslateSource, MaterialsWithoutAListAreNoneAndOneChannelMeansNoTextures) {
  const struct {
    int materials;  // -1: no list
    bool withState;
  } cases[] = {{-1, true}, {0, true}, {3, false}};
  for (const auto& c : cases) {
    mr::ResetDatabase();
    mr::SetCallLogging(true);
    TriObject* tri = Triangle(1);
    std::vector<miTag> materials;
    miState state{};
    state.instance = RenderNodeInstance(c.materials, materials);
    mr::ClearCallLog();
    const miTag object = WriteMeshObject(tri, 0, c.withState ? &state : nullptr);
    ASSERT_NE(object, 0u) << c.materials;
    const std::vector<std::string> calls = WriterCalls();
    EXPECT_EQ(CountOf(calls, "mi_api_vertex_tex_add"), 0u);
    EXPECT_EQ(CountOf(calls, "mi_api_poly_begin_tag 1 0"), 1u) << c.materials;
    EXPECT_EQ(CountOf(calls, "mi_db_access 0"), 0u);
    EXPECT_EQ(CountOf(calls, "mi_db_access"), CountOf(calls, "mi_db_unpin"));
    EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
    tri->DeleteThis();
  }
}

// An object that does not become a triangle mesh, and a record without node or object, give
// no geometry and write nothing.
class NotAMesh : public GeomObject {
 public:
  explicit NotAMesh(bool claims) : claims(claims) {}
  Class_ID ClassID() override { return Class_ID(0x1234, 0x5678); }
  int CanConvertToType(Class_ID) override { return claims ? 1 : 0; }
  // Claiming the conversion, it answers itself: not a triangle object either.
  Object* ConvertToType(TimeValue, Class_ID) override { return claims ? this : nullptr; }
  void GetClassName(MSTR& name) override { name = "NotAMesh"; }
  ReferenceTarget* Clone(RemapDir&) override { return new NotAMesh(claims); }
  bool claims;
};

TEST_F(TranslateSource, SkipsWhatGivesNoMesh) {
  INode* refusing = GetCOREInterface()->CreateObjectNode(new NotAMesh(false));
  INode* claiming = GetCOREInterface()->CreateObjectNode(new NotAMesh(true));
  INode* empty = GetCOREInterface()->CreateObjectNode(CreateNewTriObject());
  empty->SetObjectRef(nullptr);
  miCamera camera{1};
  miState state{};
  state.camera = &camera;
  for (INode* node : {refusing, claiming, empty, static_cast<INode*>(nullptr)}) {
    ScatterProxy record{};
    record.node = node;
    EXPECT_EQ(TranslateSourceObject(record, &state), 0u);
  }
  EXPECT_EQ(WriteMeshObject(nullptr, 0, &state), 0u);
  EXPECT_TRUE(mr::CallLog().empty()) << mr::CallLog().front();
}

// Proxies: "mip_binaryproxy" declared once, called on the resolved path (whatever its length)
// with the scale in scene units per metre; two proxies on one file share the shader name; a
// proxy naming no file gives nothing.
TEST_F(TranslateSource, ProxiesBecomeCallsOfTheBinaryProxyShader) {
  RegisterMentalRayClasses(GetCOREInterface()->GetDllDir().ClassDir());
  const fs::path deep = root / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
  fs::create_directories(deep);
  mr::BinaryProxyMesh mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}};
  std::string error;
  ASSERT_TRUE(mr::WriteBinaryProxy((deep / "rock.mib").string(), mesh, error)) << error;
  IFileResolutionManager::GetInstance()->AddSearchFolder(deep.string());
  ASSERT_TRUE(SetSystemUnit(UNITS_CENTIMETERS, 1.0));

  auto proxyNode = [](const char* file, float scale) {
    auto* proxy = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID));
    if (file) proxy->GetParamBlock(0)->SetValue(kMentalRayProxyFileName, 0, file);
    proxy->GetParamBlock(0)->SetValue(kMentalRayProxyScale, 0, scale);
    return GetCOREInterface()->CreateObjectNode(proxy);
  };
  INode* first = proxyNode("rock.mib", 3.0f);
  INode* second = proxyNode("rock.mib", 3.0f);
  miState state{};
  ScatterProxy record{};
  record.node = first;
  const miTag a = TranslateSourceObject(record, &state);
  record.node = second;
  const miTag b = TranslateSourceObject(record, &state);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(mr::FunctionName(a), "mip_binaryproxy");

  const std::vector<std::string> log = mr::CallLog();
  const std::string path = (deep / "rock.mib").string();
  EXPECT_EQ(CountOf(log, "mi_api_funcdecl_begin mip_binaryproxy"), 1u);
  EXPECT_EQ(CountOf(log, "mi_api_function_call mip_binaryproxy"), 2u);
  EXPECT_EQ(CountOf(log, "mi_api_parameter_value scalar 300"), 2u) << "3 / 0.01 m";
  EXPECT_EQ(CountOf(log, "mi_api_parameter_value string " + path), 2u);
  EXPECT_EQ(CountOf(log, "mi_api_shader_add " + path + " "), 2u);
  EXPECT_EQ(CountOf(log, "mi_api_function_assign " + path), 2u);
  // The declaration: five parameters and the result, version 4.
  const std::vector<std::string> declared = {"mi_api_parameter_decl 3 object_filename 0",
                                             "mi_api_parameter_decl 0 write_geometry 0",
                                             "mi_api_parameter_decl 16 geometry 0",
                                             "mi_api_parameter_decl 2 meter_scale 0",
                                             "mi_api_parameter_decl 1 flags 0",
                                             "mi_api_parameter_decl 0 result 0"};
  std::vector<std::string> seen;
  for (const std::string& line : log)
    if (line.rfind("mi_api_parameter_decl", 0) == 0) seen.push_back(line);
  EXPECT_EQ(seen, declared);
  EXPECT_EQ(mr::LiveStrings(), 0u);
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;

  mr::ClearCallLog();
  for (const char* file : {static_cast<const char*>(nullptr), ""}) {
    record.node = proxyNode(file, 1.0f);
    EXPECT_EQ(TranslateSourceObject(record, &state), 0u);
  }
  EXPECT_TRUE(mr::CallLog().empty()) << mr::CallLog().front();
}

}  // namespace

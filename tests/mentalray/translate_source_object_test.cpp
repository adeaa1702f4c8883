// Source objects translated into the renderer's scene database: meshes as polygon objects with
// their map channels, normals and materials; proxies as calls of "mip_binaryproxy".
#include "translate_source_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/file_resolution.h"
#include "host/mstr.h"
#include "host/path_config.h"
#include "host/iparamb2.h"
#include "host/triobj.h"
#include "host/units.h"
#include "win/code_pages.h"
#include "mr/binary_proxy.h"
#include "mr/proxy_object.h"
#include "profile/host_profile.h"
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
  void GetClassName(MSTR& name) override { name = _M("NotAMesh"); }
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

// A node holding a host mental ray proxy of the file (none when null) at the scale.
INode* ProxyNode(const char* file, float scale) {
  auto* proxy = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID));
  if (file) proxy->GetParamBlock(0)->SetValue(kMentalRayProxyFileName, 0, HostString(file).c_str());
  proxy->GetParamBlock(0)->SetValue(kMentalRayProxyScale, 0, scale);
  return GetCOREInterface()->CreateObjectNode(proxy);
}

bool WriteTriangleProxy(const fs::path& file) {
  mr::BinaryProxyMesh mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}};
  std::string error;
  fs::create_directories(file.parent_path());
  return mr::WriteBinaryProxy(file.string(), mesh, error);
}

// Proxies: "mip_binaryproxy" declared once, called on the resolved path with the scale in scene
// units per metre; two proxies on one file share the shader name; a proxy naming no file gives
// nothing.
TEST_F(TranslateSource, ProxiesBecomeCallsOfTheBinaryProxyShader) {
  RegisterMentalRayClasses(GetCOREInterface()->GetDllDir().ClassDir());
  const fs::path deep = root / "proxies" / "rocks";
  ASSERT_TRUE(WriteTriangleProxy(deep / "rock.mib"));
  IFileResolutionManager::GetInstance()->AddSearchFolder(deep.string());
  ASSERT_TRUE(SetSystemUnit(UNITS_CENTIMETERS, 1.0));
  INode* first = ProxyNode("rock.mib", 3.0f);
  INode* second = ProxyNode("rock.mib", 3.0f);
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
    record.node = ProxyNode(file, 1.0f);
    EXPECT_EQ(TranslateSourceObject(record, &state), 0u);
  }
  EXPECT_TRUE(mr::CallLog().empty()) << mr::CallLog().front();
}

// The proxy's file name is resolved through the host's path service of the build: the
// path-configuration service for the 2009 host, the file-resolution service later.
TEST_F(TranslateSource, ProxyFilesAreResolvedThroughTheBuildsPathService) {
  RegisterMentalRayClasses(GetCOREInterface()->GetDllDir().ClassDir());
  const fs::path folder = root / "proxies";
  ASSERT_TRUE(WriteTriangleProxy(folder / "rock.mib"));
  IFileResolutionManager* files = IFileResolutionManager::GetInstance();
  IPathConfigMgr* paths = IPathConfigMgr::GetPathConfigMgr();
  files->AddSearchFolder(folder.string());
  ScatterProxy record{};
  record.node = ProxyNode("rock.mib", 1.0f);
  miState state{};
  const int filesBefore = files->Resolutions(), pathsBefore = paths->Resolutions();

  ASSERT_NE(TranslateSourceObject(record, &state), 0u);
  const bool throughPathConfig = host_profile::kHostVersion <= 2009;
  EXPECT_EQ(paths->Resolutions() - pathsBefore, throughPathConfig ? 1 : 0);
  EXPECT_EQ(files->Resolutions() - filesBefore, throughPathConfig ? 0 : 1);
  EXPECT_EQ(CountOf(mr::CallLog(), "mi_api_parameter_value string " + (folder / "rock.mib").string()), 1u);
}

// A path made of `bytes` bytes of UTF-8 under the root, `filler` repeated in its folders' names
// (in folders of at most about 100 bytes).
fs::path PathOfBytes(const fs::path& root, size_t bytes, const std::string& filler) {
  const std::string file = "rock.mib";
  fs::path path = root;
  size_t left = bytes - root.string().size() - 1 - file.size();  // the separators included
  while (left > 0) {
    size_t room = std::min<size_t>(left - 1, 100);  // a separator follows each folder
    if (left - (room + 1) == 1) --room;              // leave room for one more name
    std::string name;
    while (name.size() + filler.size() <= room) name += filler;
    name.append(room - name.size(), 'x');
    path /= name;
    left -= name.size() + 1;
  }
  return path / file;
}

// The resolved path goes to the renderer in its 8-bit characters. The builds with wide host
// strings convert it into a buffer of 256 bytes: a path of more than 255 bytes (however few
// characters it has) is not cut into the name of another file, the proxy is skipped instead;
// the 8-bit builds pass every path whole.
TEST_F(TranslateSource, ProxyPathsReachTheRendererWholeOrNotAtAll) {
  RegisterMentalRayClasses(GetCOREInterface()->GetDllDir().ClassDir());
  const bool cutAt256 = host_profile::kWideStrings;
  const struct {
    size_t bytes;
    const char* filler;  // of the folder names
    bool passed;
  } cases[] = {
      {255, "a", true},
      {256, "a", !cutAt256},
      {300, "a", !cutAt256},
      {255, "\xC3\xB6", true},            // "ö", two bytes
      {255, "\xE6\x9D\xBE", true},       // "松", three bytes
      {330, "\xE6\x9D\xBE", !cutAt256},  // well under 256 characters
  };
  for (const auto& c : cases) {
    const fs::path file = PathOfBytes(root / "p", c.bytes, c.filler);
    const std::string path = file.string();
    ASSERT_EQ(path.size(), c.bytes) << path;
    ASSERT_TRUE(WriteTriangleProxy(file)) << path;
    mr::ResetDatabase();
    mr::SetCallLogging(true);
    ScatterProxy record{};
    record.node = ProxyNode(path.c_str(), 1.0f);
    miState state{};
    const miTag tag = TranslateSourceObject(record, &state);
    const std::vector<std::string> log = mr::CallLog();
    if (c.passed) {
      EXPECT_NE(tag, 0u) << c.bytes;
      EXPECT_EQ(CountOf(log, "mi_api_parameter_value string " + path), 1u) << c.bytes;
      EXPECT_EQ(CountOf(log, "mi_api_function_assign " + path), 1u) << c.bytes;
    } else {
      EXPECT_EQ(tag, 0u) << c.bytes;
      EXPECT_EQ(CountOf(log, "mi_api_function_call"), 0u) << c.bytes;
    }
    EXPECT_EQ(mr::LiveStrings(), 0u) << c.bytes;
    fs::remove_all(root / "p");
  }
}

// Wide paths are converted into at most 255 bytes and a terminator, whatever the build: a path
// that needs more is refused, never cut; 8-bit paths pass whole.
TEST(RendererPath, WidePathsFitInto256BytesOrAreRefused) {
  const struct {
    std::wstring path;
    bool fits;
  } cases[] = {
      {L"", true},
      {L"/scenes/rock.mib", true},
      {L"/" + std::wstring(250, L'a') + L".mib", true},   // 255 bytes
      {L"/" + std::wstring(251, L'a') + L".mib", false},  // 256
      {L"/" + std::wstring(84, L'\x677E') + L"a", true},  // "松" in three bytes each: 254 bytes
      {L"/" + std::wstring(85, L'\x677E'), false},        // 256 bytes in 86 characters
      {L"/" + std::wstring(126, L'\xF6') + L"a.mib", false},
  };
  for (const auto& c : cases) {
    std::string converted = "before";
    EXPECT_EQ(noctivane::RendererPath(c.path.c_str(), converted), c.fits) << c.path.size();
    if (c.fits) {
      EXPECT_EQ(converted, Utf8FromWide(c.path));
    }
  }
  const std::string longPath = "/" + std::string(400, 'a');
  std::string converted;
  EXPECT_TRUE(noctivane::RendererPath(longPath.c_str(), converted));
  EXPECT_EQ(converted, longPath);
}

}  // namespace

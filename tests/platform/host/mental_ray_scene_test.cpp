// The host's mental ray scene translation: the records a small scene becomes (a mesh node
// with a Multi/Sub-Object material, a node whose object hands out a geometry shader), the
// material shader with a translated diffuse map, and what is left out with a log entry.
#include "host/mental_ray_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "host/imrshader_translation.h"
#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/mtl.h"
#include "host/shader_wrapper.h"
#include "host/triobj.h"
#include "mr/frame_renderer.h"
#include "mr/renderer.h"
#include "support/fresh_host.h"

namespace {

// An object that mental ray renders through a geometry shader: it hands out a new wrapper of
// the declared geometry shader with `count` copies, or none when `wraps` is false.
class GeometryShaderObject : public GeomObject, public imrGeomShaderTranslation {
 public:
  GeometryShaderObject(bool wraps, int count) : wraps(wraps), count(count) {}
  void GetClassName(MSTR& name) override { name = _M("GeometryShaderObject"); }
  using GeomObject::GetInterface;
  BaseInterface* GetInterface(Interface_ID id) override {
    return id == MR_GEOM_SHADER_TRANSLATION_ID ? static_cast<imrGeomShaderTranslation*>(this) : nullptr;
  }
  Texmap* GetGeomShader() override {
    if (!wraps) return nullptr;
    auto* wrapper = static_cast<Texmap*>(static_cast<ReferenceTarget*>(static_cast<Animatable*>(
        GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, MENTAL_SHADER_WRAPPER_CLASS_ID))));
    if (wrapper) wrapper->GetParamBlock(0)->SetValue(0, 0, count);
    return wrapper;
  }
  Point3 GetScale() override { return Point3(1, 1, 1); }

  bool wraps;
  int count;
};

// A map that mental ray renders through the library's "TestTint": its colour at half gain.
class TintMap : public Texmap, public imrShaderTranslation {
 public:
  explicit TintMap(Color colour) : colour(colour) {}
  void GetClassName(MSTR& name) override { name = _M("TintMap"); }
  using Texmap::GetInterface;
  BaseInterface* GetInterface(Interface_ID id) override {
    return id == IMRSHADERTRANSLATION_INTERFACE_ID ? static_cast<imrShaderTranslation*>(this) : nullptr;
  }
  imrShader* GetMRShader(imrShaderCreation& creation) override { return creation.CreateShader(_M("TestTint"), _M("tint")); }
  void TranslateParameters(imrTranslation&, imrShader* shader, TimeValue, Interval&) override {
    shader->GetParametersParamBlock()->SetValue(0, 0, colour);
    shader->GetParametersParamBlock()->SetValue(1, 0, 0.5f);
  }
  Color colour;
};

// A map without a mental ray translation: its texture coordinate as colour.
class PlainMap : public Texmap {
 public:
  void GetClassName(MSTR& name) override { name = _M("PlainMap"); }
  AColor EvalColor(ShadeContext& sc) override {
    const Point3 uvw = sc.UVW(1);
    return AColor(uvw.x, uvw.y, uvw.z, 1.0f);
  }
};

constexpr char kDeclarations[] =
    "declare shader geometry \"TestGeometry\" (integer \"count\") version 1 apply geometry end declare\n"
    "declare shader color \"TestTint\" (color \"color\", scalar \"gain\") version 1 apply texture end declare\n";


Mtl* Standard(const char* name, Color diffuse) {
  auto* material = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
      static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
  material->SetName(HostString(name).c_str());
  material->GetParamBlock(0)->SetValue(kStandardMtlDiffuse, 0, diffuse);
  return material;
}

// Two triangles, material ids 0 and 3.
Object* TwoTriangles() {
  auto* tri = new TriObject;
  Mesh& mesh = tri->GetMesh();
  mesh.setNumVerts(4);
  mesh.setVert(0, Point3(0, 0, 0));
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(1, 1, 0));
  mesh.setVert(3, Point3(0, 1, 0));
  mesh.setNumFaces(2);
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[0].setMatID(0);
  mesh.faces()[1].setVerts(0, 2, 3);
  mesh.faces()[1].setMatID(3);
  return tri;
}

miColor ShaderColour(miTag function, miVector tex = {0, 0, 0}) {
  miColor colour{-1, -1, -1, -1};
  miState state{};
  state.tex = tex;
  EXPECT_TRUE(mi_call_shader(&colour, miSHADER_TEXTURE, &state, function));
  return colour;
}

miInstance InstanceNamed(const char* name) {
  miInstance copy{};
  const miTag tag = mi_api_name_lookup(mi_mem_int_strdup(name));
  EXPECT_EQ(mr::TypeOf(tag), mr::RecordType::Instance) << name;
  if (const void* record = tag ? mi_db_access(tag) : nullptr) {
    std::memcpy(&copy, record, sizeof copy);
    mi_db_unpin(tag);
  }
  return copy;
}

class MentalRaySceneTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    const std::filesystem::path autoload = MentalRayAutoloadFolder(root.string());
    std::filesystem::create_directories(autoload / "include");
    std::filesystem::create_directories(autoload / "shaders");
    std::ofstream(autoload / "include" / "test.mi") << kDeclarations;
    std::filesystem::copy_file(MR_TEST_SHADERS, autoload / "shaders" / "test.dll");
    // The host offers the wrapper of the first geometry shader declared.
    RegisterShaderWrapperClass(GetCOREInterface()->GetDllDir().ClassDir());
  }
  void TearDown() override {
    mr::ResetDatabase();
    FreshHost::TearDown();
  }
  INode* AddNode(Object* object, const char* name, Mtl* material) {
    INode* node = GetCOREInterface()->CreateObjectNode(object);
    node->SetName(HostString(name).c_str());
    node->SetMtl(material);
    return node;
  }
  int Logged(DWORD type, const std::string& text) {
    int found = 0;
    for (const LogRecord& entry : Log())
      if (entry.type == type && entry.title == "mental ray" && entry.text.find(text) != std::string::npos) ++found;
    return found;
  }
};

TEST_F(MentalRaySceneTest, MeshNodesBecomeObjectsAndRenderNodesInstancesOfTheirGeometryShader) {
  MultiMtl* multi = NewDefaultMultiMtl();
  multi->SetNumSubMtls(2);
  multi->SetSubMtlAndName(0, Standard("Red", Color(1, 0, 0)), _M("red"));
  multi->SetSubMtlAndName(1, Standard("Blue", Color(0, 0, 1)), _M("blue"));
  INode* mesh = AddNode(TwoTriangles(), "Mesh", multi);
  Matrix3 placed;
  placed.IdentityMatrix();
  placed.SetTrans(Point3(10, 0, 0));
  mesh->SetNodeTM(0, placed);
  AddNode(new GeometryShaderObject(true, 3), "20", Standard("Green", Color(0, 1, 0)));

  MentalRayScene scene;
  scene.BeginRender(root.string());
  EXPECT_EQ(scene.DeclaredShaders(),
            (std::vector<std::string>{kHostDiffuseShader, kHostMapShader, "TestGeometry", "TestTint"}));
  scene.TranslateFrame(0);
  EXPECT_EQ(scene.Counts().objects, 1);
  EXPECT_EQ(scene.Counts().geometryShaders, 1);
  EXPECT_EQ(scene.Counts().skipped, 0);

  // The mesh: its object with one polygon per face, the material of its id mod the list's
  // size, under an instance with the node's transform and material list.
  const miInstance meshInstance = InstanceNamed("Mesh");
  const mr::Geometry* geometry = mr::ObjectGeometry(meshInstance.function);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->vectors.size(), 4u);
  ASSERT_EQ(geometry->polygons.size(), 2u);
  EXPECT_EQ(geometry->polygons[1].vertices, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(geometry->vertices[4].vector, 2);
  EXPECT_FLOAT_EQ(meshInstance.tm[12], 10.0f);
  EXPECT_FLOAT_EQ(meshInstance.inv_tm[12], -10.0f);
  const std::vector<miTag> materials = mr::TagListOf(meshInstance.material);
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(geometry->polygons[0].material, materials[0]);
  EXPECT_EQ(geometry->polygons[1].material, materials[1]) << "id 3 takes entry 3 mod 2";
  EXPECT_EQ(mr::FunctionName(materials[1]), kHostDiffuseShader);
  const miColor blue = ShaderColour(materials[1]);
  EXPECT_EQ((std::vector<float>{blue.r, blue.g, blue.b, blue.a}), (std::vector<float>{0, 0, 1, 1}));

  // The render node: an instance of a call of the wrapped shader with the wrapper's values,
  // carrying the node's material; the wrapper is freed.
  const miInstance shaderInstance = InstanceNamed("20");
  EXPECT_EQ(shaderInstance.item, 0u);
  EXPECT_EQ(mr::FunctionName(shaderInstance.function), "TestGeometry");
  if (const void* block = mi_db_access(shaderInstance.function)) {
    EXPECT_EQ(*static_cast<const miInteger*>(block), 3) << "\"count\" from the wrapper's block";
    mi_db_unpin(shaderInstance.function);
  }
  const std::vector<miTag> green = mr::TagListOf(shaderInstance.material);
  ASSERT_EQ(green.size(), 1u);
  EXPECT_EQ(ShaderColour(green[0]).g, 1.0f);

  // The frame renderer places the mesh and the shader's three copies.
  mr::FrameSettings settings;
  settings.camera = trace::RenderCamera::LookAt(Point3(0, -20, 20), Point3(0, 0, 0), 1.0f);
  settings.width = settings.height = 8;
  trace::RenderImage image;
  const mr::FrameReport report = mr::RenderFrame(settings, image);
  EXPECT_EQ(report.instances, 4);
  EXPECT_EQ(report.skipped, 0);
}

// The map takes the diffuse colour's place: through its own shader when it has a translation,
// else through the host's map shader, which evaluates it at the hit.
TEST_F(MentalRaySceneTest, AStandardMaterialsDiffuseMapTakesTheColoursPlace) {
  Mtl* mapped = Standard("Mapped", Color(1, 0, 0));
  mapped->SetSubTexmap(0, new TintMap(Color(0, 0, 1)));
  AddNode(TwoTriangles(), "Mapped", mapped);
  Mtl* plain = Standard("Plain", Color(0, 1, 0));
  plain->SetSubTexmap(0, new PlainMap);
  AddNode(TwoTriangles(), "Plain", plain);

  MentalRayScene scene;
  scene.BeginRender(root.string());
  scene.TranslateFrame(0);
  const std::vector<miTag> mappedList = mr::TagListOf(InstanceNamed("Mapped").material);
  ASSERT_EQ(mappedList.size(), 1u);
  EXPECT_EQ(ShaderColour(mappedList[0]).b, 0.5f) << "the map's shader takes the diffuse colour's place";
  EXPECT_EQ(ShaderColour(mappedList[0]).r, 0.0f);
  const std::vector<miTag> plainList = mr::TagListOf(InstanceNamed("Plain").material);
  ASSERT_EQ(plainList.size(), 1u);
  const miColor atHit = ShaderColour(plainList[0], miVector{0.25f, 0.75f, 0.0f});
  EXPECT_EQ((std::vector<float>{atHit.r, atHit.g, atHit.b}), (std::vector<float>{0.25f, 0.75f, 0.0f}));
}

// What cannot be translated is logged, and the rest of the scene is translated all the same.
TEST_F(MentalRaySceneTest, NodesThatCannotBeTranslatedAreLoggedAndLeftOut) {
  struct Case {
    bool wraps;
    bool declared;  // the wrapped shader is declared to mental ray
    const char* logged;
  };
  for (const Case& c :
       {Case{false, true, "gives no geometry shader"}, Case{true, false, "no declaration file declares"}}) {
    SCOPED_TRACE(c.logged);
    GetCOREInterface()->ResetScene();
    GetCOREInterface()->Log()->Clear();
    AddNode(new GeometryShaderObject(c.wraps, 2), "20", nullptr);
    AddNode(TwoTriangles(), "Mesh", nullptr)->SetWireColor(0x336699);
    MentalRayScene scene;
    // A declaration file that mental ray no longer finds at render start.
    const std::filesystem::path file =
        std::filesystem::path(MentalRayAutoloadFolder(root.string())) / "include" / "test.mi";
    if (!c.declared) std::filesystem::rename(file, root / "elsewhere.mi");
    scene.BeginRender(root.string());
    if (!c.declared) std::filesystem::rename(root / "elsewhere.mi", file);
    scene.TranslateFrame(0);
    EXPECT_EQ(Logged(SYSLOG_ERROR, c.logged), 1);
    EXPECT_EQ(scene.Counts().skipped, 1);
    EXPECT_EQ(scene.Counts().objects, 1);
    EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("20")), 0u);
    EXPECT_EQ(mr::TypeOf(mi_api_name_lookup(mi_mem_int_strdup("Mesh"))), mr::RecordType::Instance);
    const std::vector<miTag> wire = mr::TagListOf(InstanceNamed("Mesh").material);
    ASSERT_EQ(wire.size(), 1u) << "without a material, the wire colour";
    EXPECT_FLOAT_EQ(ShaderColour(wire[0]).r, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(ShaderColour(wire[0]).b, 0x33 / 255.0f);
  }
}

}  // namespace


namespace {

// A library that does not load and a declaration file that does not parse are logged at render
// start, with the renderer's own messages; the other files still count.
TEST_F(MentalRaySceneTest, RenderStartProblemsAreLoggedAndTheOtherFilesStillCount) {
  const std::filesystem::path autoload = MentalRayAutoloadFolder(root.string());
  std::ofstream(autoload / "shaders" / "broken.dll") << "not a library";
  std::ofstream(autoload / "include" / "broken.mi") << "declare shader color \"Cut\" (\n";
  MentalRayScene scene;
  scene.BeginRender(root.string());
  EXPECT_EQ(Logged(SYSLOG_ERROR, "cannot link the shader library"), 1);
  EXPECT_EQ(Logged(SYSLOG_ERROR, "cannot load shader library"), 1) << "the renderer's message";
  EXPECT_EQ(Logged(SYSLOG_ERROR, "broken.mi"), 1);
  EXPECT_EQ(scene.DeclaredShaders(),
            (std::vector<std::string>{kHostDiffuseShader, kHostMapShader, "TestGeometry", "TestTint"}));
}

}  // namespace

// The geometry shader VerrandorMental: its binding of the scatter proxy interface, one instance
// per record of the render node's source node, and the colour data kept in each instance.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>

#include "host/interval.h"
#include "noctivane.h"
#include "noctivane_test_support.h"
#include "profile/host_profile.h"

namespace {

using namespace noctivane_test;

void* ObjectKey(int k) { return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 * k)); }

noctivane::InstanceColourData ColourDataOf(miTag instance) {
  noctivane::InstanceColourData data{};
  const auto* record = static_cast<const unsigned char*>(mi_db_access(instance));
  if (record == nullptr) return data;
  std::memcpy(&data, record + MR_INSTANCE_COLOUR_DATA_OFFSET, sizeof data);
  mi_db_unpin(instance);
  return data;
}

std::string NameOf(miTag instance) {
  for (int i = 0; i < 64; ++i) {
    const std::string name = "Intance " + std::to_string(i);
    if (mi_api_name_lookup(mi_mem_int_strdup(name.c_str())) == instance) return name;
  }
  return "";
}

// Colour components in 1/2048 steps truncated toward zero, seeds to their low 16 bits; values
// beyond the 16-bit range keep its nearest end and NaN is stored as 0.
TEST(InstanceColourData, ColourAndSeedInSixteenBits) {
  struct Case {
    int32_t seed;
    float colour;
    int16_t seed16, colour16;
  } cases[] = {
      {70000, 1.0f, 4464, 2048},
      {-1, -0.5f, -1, -1024},
      {7, 0.36f, 7, 737},
      {65536, 15.99951171875f, 0, 32767},
      {0, 15.999f, 0, 32765},
      {0, 16.0f, 0, 32767},
      {0, 1.0e9f, 0, 32767},
      {0, -16.0f, 0, -32768},
      {0, -1.0e9f, 0, -32768},
      {0, std::numeric_limits<float>::infinity(), 0, 32767},
      {0, std::numeric_limits<float>::quiet_NaN(), 0, 0},
  };
  for (const Case& c : cases) {
    const float colour[3] = {c.colour, 0.5f, -c.colour};
    const noctivane::InstanceColourData data = noctivane::MakeInstanceColourData(c.seed, colour);
    EXPECT_EQ(data.seed16, c.seed16) << c.seed;
    EXPECT_EQ(data.red16, c.colour16) << c.colour;
    EXPECT_EQ(data.green16, 1024);
    if (!std::isnan(c.colour) && c.colour16 != -32768 && c.colour16 != 32767) {
      EXPECT_EQ(data.blue16, -c.colour16) << c.colour;
    }
  }
}

using VerrandorMental = NoctivaneLinked;

// Records [A, B, A, B] under the render node of B: the instances of records 1 and 3, named by
// their index in the whole array, each with its transform, source geometry and colour data.
TEST_F(VerrandorMental, MakesOneInstancePerRecordOfItsSourceNode) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* a = NewNode();
  INode* b = NewNode();
  proxy.records = {Record(a, ObjectKey(1), Point3(1, 0, 0), 10), Record(b, ObjectKey(2), Point3(2, 3, 4), 70000, {1.0f, -0.5f, 0.25f}),
                   Record(a, ObjectKey(1), Point3(3, 0, 0), 12), Record(b, ObjectKey(2), Point3(5, 6, 7), 21)};
  const miTag triangle = MakeTriangle();
  proxy.table.push_back(ObjectMeshSample{ObjectKey(2), b, Box3(), 1.0f, 0, reinterpret_cast<void*>(uintptr_t{triangle})});
  INode* renderNode = RenderNodeNamed(std::to_string(b->GetHandle()));

  std::vector<miTag> instances;
  ASSERT_EQ(RunGeometryShader(renderNode, instances, 2), miTRUE);
  EXPECT_EQ(proxy.calculatedAt, std::vector<int>{2 * GetTicksPerFrame()});
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(NameOf(instances[0]), "Intance 1");
  EXPECT_EQ(NameOf(instances[1]), "Intance 3");
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("Intance 0")), 0u);
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("Intance 2")), 0u);

  const auto* first = static_cast<const miInstance*>(mi_db_access(instances[0]));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->function, triangle);
  const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(first->tm[k], expected[k]) << k;
  EXPECT_FLOAT_EQ(first->inv_tm[12], -2.0f);
  EXPECT_FLOAT_EQ(first->inv_tm[14], -4.0f);
  mi_db_unpin(instances[0]);

  const noctivane::InstanceColourData data = ColourDataOf(instances[0]);
  EXPECT_EQ(data.seed16, 4464);
  EXPECT_EQ(data.red16, 2048);
  EXPECT_EQ(data.green16, -1024);
  EXPECT_EQ(data.blue16, 512);
  EXPECT_EQ(ColourDataOf(instances[1]).seed16, 21);
  EXPECT_EQ(proxy.added, 0) << "the shared geometry was found in the table";
  EXPECT_EQ(mr::LiveStrings(), 0u) << "every name went to the renderer as its own copy";
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
}

// The renderer each host carries leaves room for the colour data at its own place in the
// instance record: the shader writes there and nowhere else in the record's free bytes.
TEST_F(VerrandorMental, KeepsTheColourDataWhereTheHostsRendererLeavesRoom) {
  const struct {
    int host;
    size_t offset;
  } places[] = {{2009, 292}, {2010, 292}, {2011, 292}, {2012, 292}, {2013, 300}, {2014, 300}};
  const auto place = std::find_if(std::begin(places), std::end(places),
                                  [](const auto& p) { return p.host == host_profile::kHostVersion; });
  ASSERT_NE(place, std::end(places)) << host_profile::kHostVersion;
  EXPECT_EQ(MR_INSTANCE_COLOUR_DATA_OFFSET, place->offset) << "the renderer's instance record";
  EXPECT_EQ(noctivane::kInstanceColourDataOffset, place->offset);

  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* a = NewNode();
  proxy.records = {Record(a, ObjectKey(1), Point3(), 70000, {1.0f, -0.5f, 0.25f})};
  const miTag triangle = MakeTriangle();
  proxy.table.push_back(ObjectMeshSample{ObjectKey(1), a, Box3(), 1.0f, 0, reinterpret_cast<void*>(uintptr_t{triangle})});
  std::vector<miTag> instances;
  ASSERT_EQ(RunGeometryShader(RenderNodeNamed(std::to_string(a->GetHandle())), instances), miTRUE);
  ASSERT_EQ(instances.size(), 1u);
  const auto* record = static_cast<const unsigned char*>(mi_db_access(instances[0]));
  ASSERT_NE(record, nullptr);
  int16_t values[4];
  std::memcpy(values, record + place->offset, sizeof values);
  EXPECT_EQ(values[0], 4464);
  EXPECT_EQ(values[1], 2048);
  EXPECT_EQ(values[2], -1024);
  EXPECT_EQ(values[3], 512);
  for (size_t at = offsetof(miInstance, reserved); at < sizeof(miInstance); ++at) {
    if (at < place->offset || at >= place->offset + sizeof values) {
      EXPECT_EQ(record[at], 0) << "byte " << at;
    }
  }
  mi_db_unpin(instances[0]);
}

// A render node whose source has no records, or no records at all: success, nothing made.
TEST_F(VerrandorMental, NoRecordsIsSuccessWithNoInstance) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* a = NewNode();
  INode* renderNode = RenderNodeNamed(std::to_string(a->GetHandle()));
  std::vector<miTag> instances;
  EXPECT_EQ(RunGeometryShader(renderNode, instances), miTRUE);
  EXPECT_TRUE(instances.empty());

  INode* other = NewNode();
  proxy.records = {Record(other, ObjectKey(1))};
  EXPECT_EQ(RunGeometryShader(renderNode, instances), miTRUE);
  EXPECT_TRUE(instances.empty());
}

// Without Verrandor.dlo, or with one lacking an export of the interface, the binding fails and
// so does the shader; so does a render node handle that names no node.
TEST_F(VerrandorMental, FailsWithoutTheWholeProxyInterfaceOrItsNode) {
  INode* a = NewNode();
  INode* renderNode = RenderNodeNamed(std::to_string(a->GetHandle()));
  std::vector<miTag> instances;
  EXPECT_EQ(RunGeometryShader(renderNode, instances), miFALSE) << "Verrandor.dlo is not loaded";

  LoadObjectPlugin(PROXY_EXPORTS_SIX_FILE);
  EXPECT_EQ(RunGeometryShader(renderNode, instances), miFALSE) << "deleteObjectMeshSample is missing";
  EXPECT_TRUE(instances.empty());
}

// Verrandor.dlo is found by its file name in any letter case, and only by that name.
TEST_F(VerrandorMental, FindsTheObjectPluginByItsFileNameInAnyCase) {
  struct Case {
    const char* name;
    miBoolean bound;
  } cases[] = {{"VERRANDOR.DLO", miTRUE}, {"verrandor.dlo", miTRUE}, {"Verrandor2.dlo", miFALSE}};
  for (const Case& c : cases) {
    host_testing::ResetHost();
    GetCOREInterface()->SetDir(APP_MAXROOT_DIR, root.string());
    LoadObjectPlugin(RECORDS_PROXY_FILE, c.name);
    INode* renderNode = RenderNodeNamed("0");
    std::vector<miTag> instances;
    EXPECT_EQ(RunGeometryShader(renderNode, instances), c.bound) << c.name;
  }
}

TEST_F(VerrandorMental, FailsForADeletedRenderNode) {
  LoadRecordsProxy();
  INode* renderNode = RenderNodeNamed("1");
  mi_api_function_call(mi_mem_int_strdup("VerrandorMental"));
  miInteger nodeId = static_cast<miInteger>(renderNode->GetHandle()) + 1000;
  Value("Node Id", miTYPE_INTEGER, &nodeId);
  const miTag function = mi_api_function_call_end(0);
  miTag result = 0;
  miState state{};
  EXPECT_EQ(mi_call_shader(&result, miSHADER_GEOMETRY, &state, function), miFALSE);
}

// A render node's name is read as atoi reads it, but a digit string beyond the 32-bit range
// stops at its end instead of overflowing into another node's handle.
TEST_F(VerrandorMental, RenderNodeNamesAreReadAsBoundedNumbers) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* a = NewNode();
  proxy.records = {Record(a, ObjectKey(1))};
  const miTag triangle = MakeTriangle();
  proxy.table.push_back(ObjectMeshSample{ObjectKey(1), a, Box3(), 1.0f, 0, reinterpret_cast<void*>(uintptr_t{triangle})});
  const std::string handle = std::to_string(a->GetHandle());
  // 2^32 + handle wraps to the handle when the digits overflow unchecked.
  const std::string wrapping = std::to_string((uint64_t{1} << 32) + a->GetHandle());
  struct Case {
    std::string name;
    size_t instances;
  } cases[] = {
      {handle, 1}, {handle + " copy", 1}, {"  " + handle, 1}, {"Box" + handle, 0}, {wrapping, 0},
      {"99999999999999999999999999999999999999" + handle, 0},
      // Read in the host's characters (8-bit or wide by build): letters beyond ASCII end the
      // number or, leading, leave none.
      {handle + "\xC3\xA9", 1},             // "é" after the number
      {"+" + handle + "\xE6\x9D\xBE", 1},  // a sign, "松" after
      {"\xC3\xA9" + handle, 0},             // "é" before it
      {"-" + handle, 0},
  };
  for (const Case& c : cases) {
    std::vector<miTag> instances;
    EXPECT_EQ(RunGeometryShader(RenderNodeNamed(c.name), instances), miTRUE) << c.name;
    EXPECT_EQ(instances.size(), c.instances) << c.name;
  }
}

// A record whose transform cannot be inverted places nothing; the others still do.
TEST_F(VerrandorMental, SkipsRecordsWhoseTransformCannotBeInverted) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* a = NewNode();
  ScatterProxy flat = Record(a, ObjectKey(1), Point3(1, 1, 1));
  flat.tm.SetRow(2, Point3(0, 0, 0));
  proxy.records = {flat, Record(a, ObjectKey(1), Point3(2, 0, 0))};
  const miTag triangle = MakeTriangle();
  proxy.table.push_back(ObjectMeshSample{ObjectKey(1), a, Box3(), 1.0f, 0, reinterpret_cast<void*>(uintptr_t{triangle})});
  std::vector<miTag> instances;
  ASSERT_EQ(RunGeometryShader(RenderNodeNamed(std::to_string(a->GetHandle())), instances), miTRUE);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(NameOf(instances[0]), "Intance 1");
}

// An object that never becomes a triangle mesh.
class NotAMesh : public GeomObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x1234, 0x5678); }
  int CanConvertToType(Class_ID) override { return 0; }
  Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
  void GetClassName(MSTR& name) override { name = _M("NotAMesh"); }
  ReferenceTarget* Clone(RemapDir&) override { return new NotAMesh; }
};

// A source that gives no geometry makes no instance, and is translated once in a call (the
// table keeps no empty slot) instead of once for every record; the next frame tries again.
TEST_F(VerrandorMental, AnUntranslatableSourceIsTriedOncePerFrameAndMakesNoInstance) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* a = GetCOREInterface()->CreateObjectNode(new NotAMesh);
  proxy.records = {Record(a, ObjectKey(1)), Record(a, ObjectKey(1), Point3(1, 0, 0)),
                   Record(a, ObjectKey(1), Point3(2, 0, 0))};
  INode* renderNode = RenderNodeNamed(std::to_string(a->GetHandle()));
  std::vector<miTag> instances;
  EXPECT_EQ(RunGeometryShader(renderNode, instances), miTRUE);
  EXPECT_TRUE(instances.empty());
  EXPECT_EQ(proxy.added, 1);
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("Intance 0")), 0u);
  EXPECT_EQ(RunGeometryShader(renderNode, instances, 1), miTRUE);
  EXPECT_EQ(proxy.added, 2);
}

// Records of one source object with two animation samples: two translations, both of the
// pose at the frame's time; a record of a sample already translated reuses its geometry.
TEST_F(VerrandorMental, EachAnimationSampleIsTranslatedOnceFromThePoseAtTheFrame) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  TriObject* tri = CreateNewTriObject();
  Mesh& mesh = tri->GetMesh();
  mesh.setNumVerts(3);
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(0, 1, 0));
  mesh.setNumFaces(1);
  mesh.faces()[0].setVerts(0, 1, 2);
  INode* a = GetCOREInterface()->CreateObjectNode(tri);
  proxy.records = {Record(a, ObjectKey(1)), Record(a, ObjectKey(1), Point3(1, 0, 0)), Record(a, ObjectKey(1), Point3(2, 0, 0))};
  proxy.records[1].animSample = 1;
  mr::SetCallLogging(true);
  std::vector<miTag> instances;
  ASSERT_EQ(RunGeometryShader(RenderNodeNamed(std::to_string(a->GetHandle())), instances), miTRUE);
  mr::SetCallLogging(false);
  ASSERT_EQ(instances.size(), 3u);
  EXPECT_EQ(proxy.added, 2);
  std::vector<miTag> objects;
  for (const miTag instance : instances) {
    const auto* record = static_cast<const miInstance*>(mi_db_access(instance));
    objects.push_back(record->function);
    mi_db_unpin(instance);
  }
  EXPECT_NE(objects[0], objects[1]);
  EXPECT_EQ(objects[0], objects[2]);
  const mr::Geometry* first = mr::ObjectGeometry(objects[0]);
  const mr::Geometry* second = mr::ObjectGeometry(objects[1]);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->vectors.size(), second->vectors.size());
  for (size_t v = 0; v < first->vectors.size(); ++v) EXPECT_EQ(first->vectors[v].x, second->vectors[v].x);
  const std::vector<std::string> log = mr::CallLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "mi_api_object_end"), 2);
}

// Instance creation failing: the shader fails at once.
TEST_F(VerrandorMental, AFailedInstanceFailsTheCall) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  INode* a = NewNode();
  proxy.records = {Record(a, ObjectKey(1)), Record(a, ObjectKey(1), Point3(1, 0, 0)), Record(a, ObjectKey(1), Point3(2, 0, 0))};
  const miTag triangle = MakeTriangle();
  proxy.table.push_back(ObjectMeshSample{ObjectKey(1), a, Box3(), 1.0f, 0, reinterpret_cast<void*>(uintptr_t{triangle})});
  // An instance left open makes the next mi_api_instance_begin fail.
  ASSERT_NE(mi_api_instance_begin(mi_mem_int_strdup("open")), nullptr);
  std::vector<miTag> instances;
  EXPECT_EQ(RunGeometryShader(RenderNodeNamed(std::to_string(a->GetHandle())), instances), miFALSE);
  EXPECT_TRUE(instances.empty());
}

TEST(VerrandorMentalVersion, IsOne) {
  HMODULE library = LoadLibrary(NOCTIVANE_FILE);
  ASSERT_NE(library, nullptr);
  for (const char* name : {"VerrandorMental_version", "VerrandorTexture_version"}) {
    auto version = reinterpret_cast<int (*)()>(GetProcAddress(library, name));
    ASSERT_NE(version, nullptr) << name;
    EXPECT_EQ(version(), 1) << name;
  }
  EXPECT_EQ(GetProcAddress(library, "VerrandorMask_version"), nullptr);
  for (const char* name : {"VerrandorMental", "VerrandorTexture", "VerrandorMask", "miSetModuleHandle"})
    EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
  FreeLibrary(library);
}

}  // namespace

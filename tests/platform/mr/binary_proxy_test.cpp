// Binary proxy files, the built-in shader "mip_binaryproxy" that reads them, and the host's
// mental ray proxy object that names them.
#include "mr/binary_proxy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "host/host_testing.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mstr.h"
#include "host/object.h"
#include "host/units.h"
#include "mr/proxy_object.h"
#include "mr/renderer.h"

namespace {

namespace fs = std::filesystem;

// Shifts take the low byte first, so the word 1 becomes 01 00 00 00 whatever the byte order of the
// machine running the test.
void PutWord(std::string& out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((word >> (8 * i)) & 0xFFu));
}
// Copying the bits keeps the exact pattern, NaN included, which a numeric conversion to an integer
// would lose.
void PutFloat(std::string& out, float value) {
  uint32_t word;
  std::memcpy(&word, &value, 4);
  PutWord(out, word);
}

// A file's bytes: header fields as given, then the points and the indices.
std::string FileBytes(uint32_t version, uint32_t vertexCount, uint32_t triangleCount, const std::vector<float>& points,
                      const std::vector<uint32_t>& indices, const char* magic = "MIBPROXY") {
  // Takes exactly eight characters and no terminator, so a replacement magic must be at least that
  // long. The counts are written as given and not taken from the vectors, which lets a case build
  // a header that contradicts its data.
  std::string out(magic, 8);
  PutWord(out, version);
  PutWord(out, vertexCount);
  PutWord(out, triangleCount);
  for (float p : points) PutFloat(out, p);
  for (uint32_t i : indices) PutWord(out, i);
  return out;
}

// Three points as x, y, z runs: the origin, (1, 0, 0) and (0, 1, 0). The shader tests read the
// scale off the second one.
const std::vector<float> kTrianglePoints = {0, 0, 0, 1, 0, 0, 0, 1, 0};

// The process id keeps test processes running at the same time out of each other's folders. Within
// one process the same name gives the same folder, and the caller has to remove it.
fs::path TempFolder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

TEST(BinaryProxyFile, ReadsWhatItsWriterWrites) {
  const fs::path folder = TempFolder("binary-proxy-round-trip");
  mr::BinaryProxyMesh mesh;
  mesh.vertices = {{0, 0, 0}, {1.5f, 0, 0}, {0, 2, -3}, {4, 4, 4}};
  mesh.triangles = {0, 1, 2, 2, 1, 3};
  std::string error;
  ASSERT_TRUE(mr::WriteBinaryProxy((folder / "a.mib").string(), mesh, error)) << error;
  // The header is 8 bytes of magic and three 4-byte words, 20 in all; four points and two
  // triangles at 12 bytes each add 48 and 24, giving 92.
  EXPECT_EQ(fs::file_size(folder / "a.mib"), 20u + 4 * 12 + 2 * 12);
  mr::BinaryProxyMesh read;
  ASSERT_TRUE(mr::ReadBinaryProxy((folder / "a.mib").string(), read, error)) << error;
  ASSERT_EQ(read.vertices.size(), 4u);
  EXPECT_EQ(read.vertices[2].z, -3.0f);
  EXPECT_EQ(read.triangles, mesh.triangles);

  // The index list now has seven entries. The writer must check the mesh before it creates the
  // file, since the refused write may leave nothing on disk.
  mesh.triangles.push_back(4);  // not a whole triangle, and no vertex 4
  EXPECT_FALSE(mr::WriteBinaryProxy((folder / "b.mib").string(), mesh, error));
  EXPECT_FALSE(fs::exists(folder / "b.mib"));
  fs::remove_all(folder);
}

// Every fault of a file is refused with its reason and leaves no mesh.
TEST(BinaryProxyFile, RefusesFaultyFilesWithAReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // This file is 20 + 36 + 12 = 68 bytes long. The cases below each spoil one aspect of it, so the
  // reason reported can be tied to that fault.
  const std::string good = FileBytes(1, 3, 1, kTrianglePoints, {0, 1, 2});
  // The reason is matched as a part of the message. A prefix of 19 bytes is one short of the
  // header, so it counts as no proxy file at all, while losing the last byte of the indices counts
  // as truncated. The triangle count 0x55555556 times three is 0x100000002, which would shrink to
  // 2 in a 32-bit index count.
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"", "not a binary proxy file"},
      {good.substr(0, 19), "not a binary proxy file"},
      {FileBytes(1, 3, 1, kTrianglePoints, {0, 1, 2}, "MIBPROXX"), "not a binary proxy file"},
      {FileBytes(2, 3, 1, kTrianglePoints, {0, 1, 2}), "unsupported binary proxy version 2"},
      {good.substr(0, good.size() - 1), "truncated"},
      {good + "x", "trailing data"},
      {FileBytes(1, 0xFFFFFFFFu, 1, kTrianglePoints, {0, 1, 2}), "too many"},
      {FileBytes(1, 3, 0x55555556u, kTrianglePoints, {0, 1, 2}), "too many"},
      // Counts whose byte sizes would wrap 32 bits still need the bytes.
      {FileBytes(1, 0x00AAAAABu, 0, kTrianglePoints, {0, 1, 2}), "truncated"},
      {FileBytes(1, 3, 1, kTrianglePoints, {0, 1, 3}), "triangle 0 names vertex 3 of 3"},
      {FileBytes(1, 3, 1, {0, 0, 0, nan, 0, 0, 0, 1, 0}, {0, 1, 2}), "vertex 1 is not a finite point"},
  };
  for (const auto& c : cases) {
    mr::BinaryProxyMesh mesh;
    // Starting with two vertices shows that a failed parse clears the caller's mesh; with an empty
    // one the check below would pass even if nothing were cleared.
    mesh.vertices.resize(2);
    std::string error;
    EXPECT_FALSE(mr::ParseBinaryProxy(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), mesh,
                                      error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(mesh.vertices.empty() && mesh.triangles.empty()) << c.reason;
  }
  const fs::path folder = TempFolder("binary-proxy-files");
  mr::BinaryProxyMesh mesh;
  std::string error;
  EXPECT_FALSE(mr::ReadBinaryProxy((folder / "missing.mib").string(), mesh, error));
  EXPECT_EQ(error, "not found");
  // The folder exists but cannot be read as a file, so it needs a reason of its own, apart from
  // the one for a missing path.
  EXPECT_FALSE(mr::ReadBinaryProxy(folder.string(), mesh, error));
  EXPECT_EQ(error, "not a regular file");
  fs::remove_all(folder);
}

// "mip_binaryproxy" as a geometry shader: the file's mesh in metres times meter_scale, made
// once per function; a file it cannot read is an error and no geometry.
class BinaryProxyShader : public testing::Test {
 protected:
  // Also called directly by a test that wants a fresh database for each case, so it has to work
  // when the folder and its files are already there.
  void SetUp() override {
    mr::ResetDatabase();
    folder = TempFolder("binary-proxy-shader");
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before a shader opens the file.
    std::ofstream(folder / "triangle.mib", std::ios::binary) << FileBytes(1, 3, 1, kTrianglePoints, {0, 1, 2});
    // Index 7 with only three vertices: the header and the size are right, and the fault shows
    // only when the indices are checked.
    std::ofstream(folder / "broken.mib", std::ios::binary) << FileBytes(1, 3, 1, kTrianglePoints, {0, 1, 7});
    // Declared as a caller declares it.
    miParameter* list = nullptr;
    // The list is built by appending, so this order is the declared parameter order. Calls set
    // values by name and need not follow it.
    const std::pair<miParam_type, const char*> parameters[] = {{miTYPE_STRING, "object_filename"},
                                                               {miTYPE_BOOLEAN, "write_geometry"},
                                                               {miTYPE_GEOMETRY, "geometry"},
                                                               {miTYPE_SCALAR, "meter_scale"},
                                                               {miTYPE_INTEGER, "flags"}};
    for (const auto& [type, name] : parameters)
      list = mi_api_parameter_append(list, mi_api_parameter_decl(type, mi_mem_int_strdup(name), 0));
    // The result declaration comes first, then the shader's name and its parameters. Calls can
    // name the shader only once the declaration has ended with a nonzero tag.
    mi_api_funcdecl_begin(mi_api_parameter_decl(miTYPE_BOOLEAN, mi_mem_int_strdup("result"), 0),
                          mi_mem_int_strdup("mip_binaryproxy"), list);
    ASSERT_NE(mi_api_funcdecl_end(), 0u);
  }
  void TearDown() override {
    mr::ResetDatabase();
    fs::remove_all(folder);
  }

  // Builds a function that names the shader and holds its values, and returns its tag without
  // running it. Each value applies to the parameter named just before it, so the pairs must stay
  // together. "geometry" and "flags" are left unset.
  static miTag Call(const std::string& file, float meterScale, miBoolean write = miFALSE) {
    mi_api_function_call(mi_mem_int_strdup("mip_binaryproxy"));
    mi_api_parameter_name(mi_mem_int_strdup("object_filename"));
    mi_api_parameter_value(miTYPE_STRING, mi_mem_int_strdup(file.c_str()), nullptr, nullptr);
    mi_api_parameter_name(mi_mem_int_strdup("meter_scale"));
    mi_api_parameter_value(miTYPE_SCALAR, &meterScale, nullptr, nullptr);
    mi_api_parameter_name(mi_mem_int_strdup("write_geometry"));
    mi_api_parameter_value(miTYPE_BOOLEAN, &write, nullptr, nullptr);
    return mi_api_function_call_end(0);
  }
  // Runs the function as a geometry shader with a zeroed state. The shader's result is a tag list
  // that starts as 0; if it is still 0 afterwards, the caller gets an empty vector, which also
  // replaces whatever an earlier run left there.
  static miBoolean Run(miTag function, std::vector<miTag>& result) {
    miTag list = 0;
    miState state{};
    const miBoolean ran = mi_call_shader(&list, miSHADER_GEOMETRY, &state, function);
    result = list ? mr::TagListOf(list) : std::vector<miTag>{};
    return ran;
  }

  fs::path folder;
};

TEST_F(BinaryProxyShader, AddsTheFilesMeshScaledFromMetres) {
  // A scale of 39.3700787 is the number of inches in a metre, so the point at 1 m lands at x =
  // 39.37. A scale of 0 is expected to act as 1, not to collapse the mesh to a point.
  const struct {
    float meterScale;
    float x;  // of the second point, (1, 0, 0) in the file
  } cases[] = {{39.3700787f, 39.3700787f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (const auto& c : cases) {
    const miTag function = Call((folder / "triangle.mib").string(), c.meterScale);
    std::vector<miTag> result;
    ASSERT_EQ(Run(function, result), miTRUE) << c.meterScale;
    ASSERT_EQ(result.size(), 1u);
    const mr::Geometry* geometry = mr::ObjectGeometry(result[0]);
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->vectors.size(), 3u);
    EXPECT_FLOAT_EQ(geometry->vectors[1].x, c.x);
    ASSERT_EQ(geometry->polygons.size(), 1u);
    EXPECT_EQ(geometry->polygons[0].vertices, (std::vector<int>{0, 1, 2}));
    // Access pins the object in the database, so the pointer may be used only until the unpin
    // below, and each access needs its unpin.
    const auto* object = static_cast<const miObject*>(mi_db_access(result[0]));
    EXPECT_TRUE(object->visible && object->shadow);
    mi_db_unpin(result[0]);

    // The same function again adds the same object.
    std::vector<miTag> again;
    ASSERT_EQ(Run(function, again), miTRUE);
    // Equal tags, not just equal shapes: a second run must reuse the object made by the first
    // instead of adding a copy.
    EXPECT_EQ(again, result);
  }
  // The text after << is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
}

TEST_F(BinaryProxyShader, ABadFileIsAnErrorAndNoGeometry) {
  // The paths are built once from the folder made by the fixture. They stay valid through the
  // repeated set-up below because the folder name depends only on a fixed name and the process id.
  const struct {
    std::string file;
    float meterScale;
    miBoolean write;
    const char* message;
  } cases[] = {
      {(folder / "missing.mib").string(), 1.0f, miFALSE, "not found"},
      {(folder / "broken.mib").string(), 1.0f, miFALSE, "names vertex 7"},
      {folder.string(), 1.0f, miFALSE, "not a regular file"},
      {"", 1.0f, miFALSE, "no object_filename"},
      {(folder / "triangle.mib").string(), -1.0f, miFALSE, "meter_scale"},
      {(folder / "triangle.mib").string(), std::numeric_limits<float>::quiet_NaN(), miFALSE, "meter_scale"},
      {(folder / "triangle.mib").string(), 1.0f, miTRUE, "writing geometry"},
  };
  for (const auto& c : cases) {
    // Each case needs an empty message list and unused tags, otherwise the count of one and the
    // search for objects would pick up the previous case. The reset drops the shader's declaration
    // too, so set-up has to declare it again.
    mr::ResetDatabase();
    SetUp();
    const miTag function = Call(c.file, c.meterScale, c.write);
    std::vector<miTag> result;
    EXPECT_EQ(Run(function, result), miFALSE) << c.message;
    EXPECT_TRUE(result.empty());
    // The failure is remembered with the function: a second run fails again but adds no message,
    // as the count of one below shows.
    EXPECT_EQ(Run(function, result), miFALSE) << "and again";
    const std::vector<mr::Message> messages = mr::Messages();
    ASSERT_EQ(messages.size(), 1u) << c.message << ": reported once";
    EXPECT_NE(messages[0].text.find(c.message), std::string::npos) << messages[0].text;
    // A failed run may leave no half-made object behind, even one missing from the result. The
    // search covers tags 1 to 63; 0 stands for no tag.
    for (const mr::RecordType type : {mr::RecordType::Object})
      for (miTag tag = 1; tag < 64; ++tag) EXPECT_NE(mr::TypeOf(tag), type) << c.message;
  }
}

// The host's mental ray proxy: its class, its parameters, and a box from its file.
TEST(MentalRayProxyObject, IsRegisteredWithItsParametersAndShowsItsFilesBox) {
  host_testing::ResetHost();
  GetCOREInterface()->Log()->SetEcho(false);
  ClassDirectory& classes = GetCOREInterface()->GetDllDir().ClassDir();
  // A reset host does not know the class until it is registered, so a scene that needs it has to
  // register first.
  EXPECT_EQ(classes.FindClass(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID), nullptr);
  RegisterMentalRayClasses(classes);
  // The second call checks that registering twice does no harm.
  RegisterMentalRayClasses(classes);
  ASSERT_NE(classes.FindClass(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID), nullptr);

  const fs::path folder = TempFolder("mr-proxy-object");
  mr::BinaryProxyMesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
  mesh.triangles = {0, 1, 2};
  std::string error;
  ASSERT_TRUE(mr::WriteBinaryProxy((folder / "rock.mib").string(), mesh, error));

  auto* proxy = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID));
  ASSERT_NE(proxy, nullptr);
  IParamBlock2* block = proxy->GetParamBlock(0);
  ASSERT_NE(block, nullptr);
  EXPECT_FLOAT_EQ(block->GetFloat(kMentalRayProxyScale, 0), 1.0f);
  block->SetValue(kMentalRayProxyFileName, 0, HostString((folder / "rock.mib").string()).c_str());
  block->SetValue(kMentalRayProxyScale, 0, 2.0f);
  // The file is in metres and the box in system units. With 1 cm units, the point at y = 2 m
  // becomes 2 x 100 x 2 = 400.
  ASSERT_TRUE(SetSystemUnit(UNITS_CENTIMETERS, 1.0));
  Box3 box;
  proxy->GetDeformBBox(0, box);
  EXPECT_FLOAT_EQ(box.pmax.x, 200.0f) << "1 m times 2, in centimetres";
  EXPECT_FLOAT_EQ(box.pmax.y, 400.0f);
  EXPECT_EQ(proxy->ConvertToType(0, Class_ID(9, 0)), nullptr);

  // The box still holds the extents of the first file, and the proxy has already read that file.
  // An empty result shows that a changed name is noticed and that old extents are not kept.
  block->SetValue(kMentalRayProxyFileName, 0, HostString((folder / "missing.mib").string()).c_str());
  proxy->GetDeformBBox(0, box);
  EXPECT_TRUE(box.IsEmpty());
  const auto& entries = GetCOREInterface()->Log()->Entries();
  // Stops the test here if nothing was logged, since back() on an empty list is undefined.
  ASSERT_FALSE(entries.empty());
  EXPECT_NE(entries.back().text.find("mrProxy: cannot read proxy file"), std::string::npos) << entries.back().text;
  // No node was made for this object, so the test deletes it itself, before the host is reset.
  proxy->DeleteThis();
  host_testing::ResetHost();
  fs::remove_all(folder);
}

}  // namespace

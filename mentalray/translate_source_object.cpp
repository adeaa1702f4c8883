// Source objects into mental ray's scene database: proxies through "mip_binaryproxy", every
// other object as a polygon object.
#include "translate_source_object.h"

#include <algorithm>
#include <string>

#include "host/file_resolution.h"
#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/object.h"
#include "host/path.h"
#include "host/triobj.h"
#include "host/units.h"
#include "profile/host_profile.h"
#include "win/code_pages.h"

namespace noctivane {
namespace {

constexpr const char* kBinaryProxyShader = "mip_binaryproxy";
constexpr int kBinaryProxyVersion = 4;

// Copies text into the renderer's memory. The scene-interface calls below get a fresh copy each
// time, so a literal or a shared string is never handed over itself.
char* Owned(const char* text) { return mi_mem_int_strdup(text); }

// Declares "mip_binaryproxy" as the renderer knows it: its five parameters and a boolean result.
void DeclareBinaryProxy() {
  miParameter* filename = mi_api_parameter_decl(miTYPE_STRING, Owned("object_filename"), 0);
  miParameter* writeGeometry = mi_api_parameter_decl(miTYPE_BOOLEAN, Owned("write_geometry"), 0);
  miParameter* geometry = mi_api_parameter_decl(miTYPE_GEOMETRY, Owned("geometry"), 0);
  miParameter* meterScale = mi_api_parameter_decl(miTYPE_SCALAR, Owned("meter_scale"), 0);
  miParameter* flags = mi_api_parameter_decl(miTYPE_INTEGER, Owned("flags"), 0);
  // The appends fix the parameter order of the declaration: filename, write_geometry, geometry,
  // meter_scale, flags.
  miParameter* list = mi_api_parameter_append(filename, writeGeometry);
  list = mi_api_parameter_append(list, geometry);
  list = mi_api_parameter_append(list, meterScale);
  list = mi_api_parameter_append(list, flags);
  miParameter* result = mi_api_parameter_decl(miTYPE_BOOLEAN, Owned("result"), 0);
  miFunction_decl* declaration = mi_api_funcdecl_begin(result, Owned(kBinaryProxyShader), list);
  // The version is set while the declaration is still open, before mi_api_funcdecl_end closes it.
  if (declaration != nullptr) declaration->version = kBinaryProxyVersion;
  mi_api_funcdecl_end();
}

// One map channel of the mesh as the writer uses it.
struct MapChannel {
  bool supported = false;
  int count = 0;
  const UVVert* verts = nullptr;
  const TVFace* faces = nullptr;
  int base = 0;  // the index of its first map vertex in the object's vector list
};

// The render node instance's material list, pinned while the polygons are written.
class MaterialList {
 public:
  // mi_db_access pins what it returns. A tag member stays set only when its access succeeded, so
  // the destructor unpins exactly what was pinned here; an instance without a material keeps its
  // own pin and leaves the list null.
  explicit MaterialList(miState* state) {
    if (state == nullptr || state->instance == miNULLTAG) return;
    instanceTag = state->instance;
    const auto* instance = static_cast<const miInstance*>(mi_db_access(instanceTag));
    if (instance == nullptr) {
      instanceTag = miNULLTAG;
      return;
    }
    if (instance->material == miNULLTAG) return;
    listTag = instance->material;
    list = static_cast<const miTagList*>(mi_db_access(listTag));
    if (list == nullptr) listTag = miNULLTAG;
  }
  ~MaterialList() {
    if (listTag != miNULLTAG) mi_db_unpin(listTag);
    if (instanceTag != miNULLTAG) mi_db_unpin(instanceTag);
  }
  MaterialList(const MaterialList&) = delete;
  MaterialList& operator=(const MaterialList&) = delete;

  // The material of a face's material id: the list's entry at id mod its size; none (0) without
  // a list or in an empty one.
  miTag For(MtlID id) const {
    // The count test also keeps the modulo below from dividing by zero.
    if (list == nullptr || list->count == 0) return miNULLTAG;
    // Ids beyond the list wrap around: with three materials, id 5 takes entry 2.
    return list->tags[id % list->count];
  }

 private:
  miTag instanceTag = miNULLTAG;
  miTag listTag = miNULLTAG;
  const miTagList* list = nullptr;
};

// Vectors are numbered in the order they are added, and WriteMeshObject computes its indices from
// that order.
void AddVector(const Point3& p) {
  const miVector v{p.x, p.y, p.z};
  mi_api_vector_xyz_add(&v);
}

}  // namespace

bool RendererPath(const char* path, std::string& converted) {
  converted = path;
  return true;
}

// A length of -1 converts the terminator too, so the path must fit together with it. On failure
// converted is left untouched.
bool RendererPath(const wchar_t* path, std::string& converted) {
  char buffer[host_profile::kShaderPathBytes];
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, buffer, static_cast<int>(sizeof buffer), nullptr, nullptr) == 0)
    return false;
  buffer[sizeof buffer - 1] = '\0';
  converted = buffer;
  return true;
}

const MCHAR* GetProxyFileName(Object* proxy) {
  IParamBlock2* block = proxy != nullptr ? proxy->GetParamBlock(0) : nullptr;
  if (block == nullptr) return nullptr;
  const MCHAR* name = nullptr;
  Interval valid = FOREVER;
  if (!block->GetValue(kMentalRayProxyFileName, 0, name, valid)) return nullptr;
  return name;
}

// The scale is also 1 when the block cannot give the value.
float GetProxyScale(Object* proxy) {
  IParamBlock2* block = proxy != nullptr ? proxy->GetParamBlock(0) : nullptr;
  if (block == nullptr) return 1.0f;
  float scale = 1.0f;
  Interval valid = FOREVER;
  if (!block->GetValue(kMentalRayProxyScale, 0, scale, valid)) return 1.0f;
  return scale;
}

// The call is built between mi_api_function_call and mi_api_function_call_end, each parameter as a
// name followed by its value. "geometry" is declared but given no value here.
miTag WriteProxyShaderCall(char* path, float meterScale) {
  // The lookup keeps the shader from being declared again for each proxy.
  if (mi_api_name_lookup(Owned(kBinaryProxyShader)) == miNULLTAG) DeclareBinaryProxy();

  mi_api_function_call(Owned(kBinaryProxyShader));
  mi_api_parameter_name(Owned("object_filename"));
  mi_api_parameter_value(miTYPE_STRING, Owned(path), nullptr, nullptr);
  miBoolean writeGeometry = miFALSE;
  mi_api_parameter_name(Owned("write_geometry"));
  mi_api_parameter_value(miTYPE_BOOLEAN, &writeGeometry, nullptr, nullptr);
  mi_api_parameter_name(Owned("meter_scale"));
  mi_api_parameter_value(miTYPE_SCALAR, &meterScale, nullptr, nullptr);
  miInteger flags = 0;
  mi_api_parameter_name(Owned("flags"));
  mi_api_parameter_value(miTYPE_INTEGER, &flags, nullptr, nullptr);
  const miTag call = mi_api_function_call_end(miNULLTAG);

  // Each scene-interface call takes its own copy of the name; the one given is released here.
  mi_api_shader_add(Owned(path), call);
  const miTag assigned = mi_api_function_assign(Owned(path));
  // Released last, because the copies above are still read from path.
  mi_mem_release(path);
  return assigned;
}

// Writes one vector list in three runs: mesh vertices, the map vertices of each supported channel,
// then normals. Vertices and polygons refer to it by index. With 8 mesh vertices and 10 map
// vertices in channel 1 as the sole supported channel, that channel starts at 8 and the normals at
// 18.
miTag WriteMeshObject(Object* object, TimeValue t, miState* state) {
  if (object == nullptr) return miNULLTAG;
  Object* converted = object->ConvertToType(t, triObjectClassID);
  if (converted == nullptr) return miNULLTAG;
  // The conversion may return the object itself, which belongs to the scene; only a different,
  // newly made object is deleted.
  if (converted->ClassID() != triObjectClassID) {
    if (converted != object) converted->DeleteThis();
    return miNULLTAG;
  }
  Mesh& mesh = static_cast<TriObject*>(converted)->GetMesh();
  const int vertCount = mesh.getNumVerts();
  const int faceCount = mesh.getNumFaces();
  // Capped at the size of the channels array below.
  const int mapCount = std::min(mesh.getNumMaps(), MAX_MESHMAPS);

  // Channels 1 .. M - 1; channel 0 (the vertex colours) is never written.
  MapChannel channels[MAX_MESHMAPS];
  int next = vertCount;
  for (int m = 1; m < mapCount; ++m) {
    MapChannel& channel = channels[m];
    channel.base = next;
    channel.supported = mesh.mapSupport(m) != FALSE;
    // An unsupported channel adds no vectors, so the next channel starts at the same base.
    if (!channel.supported) continue;
    channel.count = mesh.getNumMapVerts(m);
    channel.verts = mesh.mapVerts(m);
    channel.faces = mesh.mapFaces(m);
    next += channel.count;
  }
  // Must equal the number of vectors added before the first normal, so the loops that add them
  // have to follow the same channel order and counts.
  const int normalBase = next;

  miObject* record = mi_api_object_begin(nullptr);
  if (record != nullptr) record->visible = record->shadow = 1;
  mi_api_basis_list_clear();
  mi_api_object_group_begin(0.0);

  for (int v = 0; v < vertCount; ++v) AddVector(mesh.getVert(v));
  for (int m = 1; m < mapCount; ++m)
    if (channels[m].supported)
      for (int i = 0; i < channels[m].count; ++i) AddVector(channels[m].verts[i]);
  // Creates the specified normals if the mesh has none; they are then tied to this mesh and
  // brought up to date before being counted and indexed.
  mesh.SpecifyNormals();
  MeshCornerNormals* normals = mesh.GetSpecifiedNormals();
  normals->SetParent(&mesh);
  normals->CheckNormals();
  for (int i = 0; i < normals->GetNumNormals(); ++i) AddVector(normals->Normal(i));

  // Corners are not shared between faces: each face adds three vertices, so face f owns vertices
  // 3f to 3f + 2.
  for (int f = 0; f < faceCount; ++f) {
    const Face& face = mesh.faces()[f];
    for (int k = 0; k < 3; ++k) {
      mi_api_vertex_add(static_cast<int>(face.v[k]));
      mi_api_vertex_normal_add(normalBase + normals->GetNormalIndex(f, k));
      for (int m = 1; m < mapCount; ++m) {
        const MapChannel& channel = channels[m];
        // An unsupported channel still gets an entry at each corner, its base index, so that
        // channel m stays at texture position m - 1 on every vertex.
        const int index = channel.supported ? channel.base + static_cast<int>(channel.faces[f].t[k]) : channel.base;
        mi_api_vertex_tex_add(index, -1, -1);
      }
    }
  }

  {
    // The inner scope unpins the instance and its material list before the object is closed.
    const MaterialList materials(state);
    for (int f = 0; f < faceCount; ++f) {
      mi_api_poly_begin_tag(1, materials.For(mesh.faces()[f].getMatID()));
      // Relies on the vertex order above: face 2 uses vertices 6, 7 and 8.
      for (int k = 0; k < 3; ++k) mi_api_poly_index_add(3 * f + k);
      mi_api_poly_end();
    }
  }

  mi_api_object_group_end();
  // Freed only now, because mesh and normals live inside the converted object and the polygon loop
  // still reads the faces.
  if (converted != object) converted->DeleteThis();
  return mi_api_object_end();
}

miTag TranslateSourceObject(const ScatterProxy& record, miState* state) {
  // Without a state or camera, frame 0 is used. At 160 ticks per frame, frame 10 gives t = 1600.
  const int frame = state != nullptr && state->camera != nullptr ? state->camera->frame : 0;
  const TimeValue t = GetTicksPerFrame() * frame;
  if (record.node == nullptr) return miNULLTAG;
  // Every animation sample of the source shows its pose at the frame's time.
  Object* object = record.node->EvalWorldState(t, TRUE).obj;
  if (object == nullptr) return miNULLTAG;
  // The test is on the evaluated object, after the node's pipeline has run, not on the node's own
  // reference.
  if (object->ClassID() != MENTALRAY_PROXY_CLASS_ID) return WriteMeshObject(object, t, state);

  // The proxy's file is in metres; the shader scales it into scene units.
  const float meterScale = static_cast<float>(static_cast<double>(GetProxyScale(object)) / GetMasterScale(UNITS_METERS));
  const MCHAR* name = GetProxyFileName(object);
  // Checked before a path is built, so a proxy without a file makes no shader call.
  if (name == nullptr || *name == '\0') return miNULLTAG;
  MaxSDK::Util::Path path(name);
  // A name that does not resolve goes to the shader as it is.
  host_profile::ResolveFilePath(path, kProxyMeshAsset);
  std::string rendererPath;
  if (!RendererPath(path.GetString().c_str(), rendererPath)) return miNULLTAG;
  // The copy passes to WriteProxyShaderCall, which releases it.
  return WriteProxyShaderCall(Owned(rendererPath.c_str()), meterScale);
}

}  // namespace noctivane

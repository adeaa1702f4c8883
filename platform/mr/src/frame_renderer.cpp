// The frame renderer: collects the placements of the database's instances (calling geometry
// shaders for theirs), builds the trace scene with one mesh per distinct object, colours each
// placement by its material and traces the picture.
#include "mr/frame_renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "database.h"
#include "trace/embree_scene.h"
#include "trace/instance_shader.h"
#include "trace/lights.h"
#include "trace/tile_tracer.h"

namespace mr {
namespace {

using internal::Db;
using internal::Find;
using internal::Record;

// Geometry shaders whose results hold instances of geometry shaders nest; deeper than this is
// taken for a shader that places itself.
constexpr int kMaxNesting = 16;

struct Placement {
  miTag object = 0;
  trace::Transform tm;
  miTag material = 0;  // the first material of the instance's list, 0 for none
  miTag renderInstance = 0;
};

// The instance record behind a tag, copied under the database's lock.
bool ReadInstance(miTag tag, miInstance& instance) {
  std::lock_guard lock(Db().mutex);
  const Record* record = internal::FindOf(tag, RecordType::Instance);
  if (record == nullptr) return false;
  std::memcpy(&instance, record->bytes.get(), sizeof(miInstance));
  return true;
}

std::string NameOf(miTag tag) {
  std::lock_guard lock(Db().mutex);
  const Record* record = Find(tag);
  if (record == nullptr || record->name.empty()) return "tag " + std::to_string(tag);
  return "\"" + record->name + "\"";
}

// Instance records made in the scene, in the order made: not render-time copies, and not in any
// tag list (the instances of geometry shaders' results are placed through their shaders).
std::vector<miTag> SceneInstances() {
  std::lock_guard lock(Db().mutex);
  std::set<miTag> listed;
  for (const auto& [tag, record] : Db().records) {
    if (record->type != RecordType::TagList) continue;
    const auto* list = reinterpret_cast<const miTagList*>(record->bytes.get());
    listed.insert(list->tags, list->tags + list->count);
  }
  std::vector<miTag> instances;
  for (const auto& [tag, record] : Db().records)
    if (record->type == RecordType::Instance && record->sceneInstance == 0 && !listed.contains(tag))
      instances.push_back(tag);
  std::sort(instances.begin(), instances.end());
  return instances;
}

// The instance's local-to-global matrix as a trace transform; false when it is not a number or
// flattens space.
bool ToTransform(const miMatrix matrix, trace::Transform& tm) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(matrix[i])) return false;
  for (int row = 0; row < 3; ++row) tm.m[row] = trace::Vector(matrix[row * 4], matrix[row * 4 + 1], matrix[row * 4 + 2]);
  tm.offs = trace::DVector(matrix[12], matrix[13], matrix[14]);
  const float scale = std::max({tm.m[0].Length(), tm.m[1].Length(), tm.m[2].Length()});
  const float det = tm.determinant();
  return scale > 0.0f && std::isfinite(det) && std::fabs(det) > 1e-9f * scale * scale * scale;
}

// child under parent: points go through child, then parent.
trace::Transform Compose(const trace::Transform& parent, const trace::Transform& child) {
  trace::Transform tm;
  for (int row = 0; row < 3; ++row) tm.m[row] = parent.transformVector(child.m[row]);
  const trace::DVector o = child.offs;
  tm.offs = parent.offs + trace::DVector(parent.m[0]) * o.x + trace::DVector(parent.m[1]) * o.y +
            trace::DVector(parent.m[2]) * o.z;
  return tm;
}

// The first material of an instance's material list (or the material itself when it is given
// as a single function).
miTag FirstMaterial(miTag material) {
  if (material == 0) return 0;
  if (TypeOf(material) == RecordType::Function) return material;
  const std::vector<miTag> list = TagListOf(material);
  return list.empty() ? 0 : list.front();
}

class FrameBuilder {
 public:
  explicit FrameBuilder(int frame) { camera.frame = frame; }

  // Places the instance (under parent, when it is a geometry shader's result).
  void Place(miTag tag, const trace::Transform* parent, miTag parentMaterial, int depth) {
    miInstance instance{};
    if (!ReadInstance(tag, instance)) {
      Skip("frame: %s is not an instance", NameOf(tag).c_str());
      return;
    }
    trace::Transform local;
    if (!ToTransform(instance.tm, local)) {
      Skip("frame: instance %s has a degenerate transform", NameOf(tag).c_str());
      return;
    }
    const trace::Transform tm = parent ? Compose(*parent, local) : local;
    const miTag own = FirstMaterial(instance.material);
    const miTag material = own != 0 ? own : parentMaterial;
    // The item named at the instance's end, else the tag given with it: an object, an
    // instance or a geometry shader.
    const miTag item = instance.item != 0 ? instance.item : instance.function;
    if (item == 0)
      Skip("frame: instance %s instances nothing", NameOf(tag).c_str());
    else if (TypeOf(item) == RecordType::Function)
      CallGeometryShader(tag, item, tm, material, depth);
    else
      PlaceItem(tag, item, tm, material, depth);
  }

  std::vector<Placement> placements;
  int skipped = 0;
  miCamera camera{};

 private:
  void Skip(const char* format, const char* name) {
    mi_error(format, name);
    ++skipped;
  }

  void PlaceItem(miTag instance, miTag item, const trace::Transform& tm, miTag material, int depth) {
    switch (TypeOf(item)) {
      case RecordType::Object:
        placements.push_back({item, tm, material, MakeRenderInstance(instance)});
        return;
      case RecordType::Instance:
        if (depth >= kMaxNesting) {
          Skip("frame: instance %s nests too deeply", NameOf(instance).c_str());
          return;
        }
        Place(item, &tm, material, depth + 1);
        return;
      default:
        Skip("frame: the object of instance %s is missing", NameOf(instance).c_str());
    }
  }

  // Calls the shader once; the instances (or objects) its result lists are placed under tm.
  void CallGeometryShader(miTag instance, miTag function, const trace::Transform& tm, miTag material, int depth) {
    if (depth >= kMaxNesting) {
      Skip("frame: instance %s nests too deeply", NameOf(instance).c_str());
      return;
    }
    miState state{};
    state.camera = &camera;
    state.instance = MakeRenderInstance(instance);
    miTag result = 0;
    if (!mi_call_shader(&result, miSHADER_GEOMETRY, &state, function)) {
      Skip("frame: the geometry shader of instance %s failed", NameOf(instance).c_str());
      return;
    }
    for (const miTag item : TagListOf(result)) {
      if (TypeOf(item) == RecordType::Instance)
        Place(item, &tm, material, depth + 1);
      else
        PlaceItem(instance, item, tm, material, depth + 1);
    }
  }
};

// An object's polygons as triangles (fans), the vertices its vectors; per triangle its
// polygon's material and the texture coordinates of its corners (their first texture vectors).
struct MeshData {
  std::vector<trace::Vector> vertices;
  std::vector<int32_t> corners;
  std::vector<miTag> materials;
  std::vector<miVector> textures;  // 3 per triangle; empty when no vertex has a texture vector
};

MeshData Triangles(const Geometry& geometry) {
  MeshData mesh;
  for (const miVector& v : geometry.vectors) mesh.vertices.emplace_back(v.x, v.y, v.z);
  auto corner = [&](int vertex) -> int32_t {
    if (vertex < 0 || static_cast<size_t>(vertex) >= geometry.vertices.size()) return -1;
    return geometry.vertices[static_cast<size_t>(vertex)].vector;
  };
  auto texture = [&](int vertex) -> miVector {
    if (vertex < 0 || static_cast<size_t>(vertex) >= geometry.vertices.size()) return {0, 0, 0};
    const std::vector<int>& textures = geometry.vertices[static_cast<size_t>(vertex)].textures;
    if (textures.empty() || textures[0] < 0 || static_cast<size_t>(textures[0]) >= geometry.vectors.size())
      return {0, 0, 0};
    return geometry.vectors[static_cast<size_t>(textures[0])];
  };
  const bool textured = std::any_of(geometry.vertices.begin(), geometry.vertices.end(),
                                    [](const Vertex& vertex) { return !vertex.textures.empty(); });
  for (const Polygon& polygon : geometry.polygons)
    for (size_t i = 2; i < polygon.vertices.size(); ++i) {
      for (const int vertex : {polygon.vertices[0], polygon.vertices[i - 1], polygon.vertices[i]}) {
        mesh.corners.push_back(corner(vertex));
        if (textured) mesh.textures.push_back(texture(vertex));
      }
      mesh.materials.push_back(polygon.material);
    }
  return mesh;
}

// The colour at a hit: its polygon's material, else the placement's, through the material's
// shader with the hit in the state; grey without a material, and grey with an error (once per
// placement) when the shader fails.
class HitColour {
 public:
  HitColour(const Placement& placement, const MeshData& mesh, miCamera& camera)
      : placement(placement), mesh(mesh), camera(camera) {}
  Color operator()(const trace::SurfaceHit& hit) {
    const Color plain(0.5f, 0.5f, 0.5f);
    const size_t face = static_cast<size_t>(hit.face);
    miTag material = placement.material;
    if (hit.face >= 0 && face < mesh.materials.size() && mesh.materials[face] != 0) material = mesh.materials[face];
    if (material == 0) return plain;
    miState state{};
    state.camera = &camera;
    state.instance = placement.renderInstance;
    state.point =
        miVector{static_cast<float>(hit.point.x), static_cast<float>(hit.point.y), static_cast<float>(hit.point.z)};
    state.normal = miVector{hit.normal.x, hit.normal.y, hit.normal.z};
    if (hit.face >= 0 && 3 * face + 2 < mesh.textures.size()) {
      const miVector* t = &mesh.textures[3 * face];
      const float w0 = 1.0f - hit.u - hit.v;
      state.tex = miVector{w0 * t[0].x + hit.u * t[1].x + hit.v * t[2].x, w0 * t[0].y + hit.u * t[1].y + hit.v * t[2].y,
                           w0 * t[0].z + hit.u * t[1].z + hit.v * t[2].z};
    }
    miColor colour{plain.r, plain.g, plain.b, 1.0f};
    if (!mi_call_shader(&colour, miSHADER_TEXTURE, &state, material)) {
      if (!failed->exchange(true))
        mi_error("frame: the material shader of instance %s failed", NameOf(placement.renderInstance).c_str());
      return plain;
    }
    return Color(colour.r, colour.g, colour.b);
  }

 private:
  const Placement& placement;
  const MeshData& mesh;
  miCamera& camera;
  std::shared_ptr<std::atomic<bool>> failed = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

FrameReport RenderFrame(const FrameSettings& settings, trace::RenderImage& image) {
  FrameReport report;
  image = trace::RenderImage{};
  if (settings.width <= 0 || settings.height <= 0) {
    mi_error("frame: the picture of %d x %d pixels is empty", settings.width, settings.height);
    return report;
  }
  double reach = 0.0;
  std::string error;
  if (!trace::CameraRayReach(settings.camera, settings.width, settings.height, reach, error)) {
    mi_error("frame: %s", error.c_str());
    return report;
  }

  FrameBuilder builder(settings.frame);
  const std::vector<miTag> sceneInstances = SceneInstances();
  if (sceneInstances.empty()) mi_warning("frame: the database holds no instances; the picture shows the sky only");
  for (const miTag tag : sceneInstances) builder.Place(tag, nullptr, 0, 0);
  report.skipped = builder.skipped;

  // One mesh per distinct object; the meshes' arrays and the placements' transforms stay put
  // until the scene is gone.
  trace::EmbreeScene scene;
  scene.setRayOriginReach(reach);
  std::deque<MeshData> meshData;
  std::map<miTag, std::pair<int, const MeshData*>> meshOf;
  std::vector<trace::InstanceLook> looks;
  for (const Placement& placement : builder.placements) {
    auto found = meshOf.find(placement.object);
    if (found == meshOf.end()) {
      const Geometry* geometry = ObjectGeometry(placement.object);
      const MeshData& mesh = meshData.emplace_back(geometry ? Triangles(*geometry) : MeshData{});
      const int index = scene.addMesh(mesh.vertices.data(), static_cast<int>(mesh.vertices.size()),
                                      mesh.corners.data(), static_cast<int>(mesh.corners.size() / 3));
      found = meshOf.emplace(placement.object, std::make_pair(index, &mesh)).first;
    }
    scene.addInstance(found->second.first, &placement.tm);
    trace::InstanceLook look;
    look.shade = HitColour(placement, *found->second.second, builder.camera);
    looks.push_back(std::move(look));
  }
  report.instances = scene.instanceCount();
  report.meshes = scene.meshCount();
  if (!scene.commit(error)) mi_error("frame: the scene cannot be built: %s", error.c_str());

  trace::TileSettings tiles;
  tiles.width = settings.width;
  tiles.height = settings.height;
  tiles.camera = settings.camera;
  tiles.subdivs = std::clamp(settings.subdivs, 1, 16);
  tiles.threads = std::max(settings.threads, 1);
  tiles.frame = settings.frame;
  trace::InstanceShader shader(scene, settings.light, std::move(looks));
  trace::TraceTiles(tiles, shader, image);

  if (!settings.outputPath.empty()) {
    report.written = trace::WriteRenderImagePng(image, settings.outputPath, error);
    if (!report.written) mi_error("frame: %s", error.c_str());
  }
  return report;
}

}  // namespace mr

// The production shader "mip_binaryproxy", built into the renderer: a geometry shader that
// reads a binary proxy file and adds its mesh, as one object, to the shader's result.
//
// Decisions of this renderer:
// - The file holds metres; the object's points are the file's points times "meter_scale" (the
//   scene units in a metre). A "meter_scale" of 0 (left unset) takes the file's numbers as
//   they are; a negative one, or one that is not a number, is an error.
// - "write_geometry" (writing "geometry" into the file) is not supported: an error.
// - "flags" is not read.
// - A function runs once: its object (or its failure) is kept, and later calls of the same
//   function add the same object, so every placement of a proxy shares one mesh and a bad file
//   is reported once.
// A failure is an error message and miFALSE with nothing added, never a partial object.
#include <cmath>
#include <cstring>

#include "database.h"
#include "mr/binary_proxy.h"

using namespace mr::internal;
using mr::mi_error;

namespace {

struct BinaryProxyParams {
  miTag object_filename;
  miBoolean write_geometry;
  miTag geometry;
  miScalar meter_scale;
  miInteger flags;
};

std::string StringValue(miTag tag) {
  std::lock_guard lock(Db().mutex);
  const Record* record = FindOf(tag, mr::RecordType::String);
  if (record == nullptr || record->size == 0) return {};
  const char* text = reinterpret_cast<const char*>(record->bytes.get());
  return std::string(text, strnlen(text, record->size));
}

miTag BuildObject(const mr::BinaryProxyMesh& mesh, float scale) {
  miObject* object = mi_api_object_begin(nullptr);
  if (object == nullptr) return 0;
  object->visible = object->shadow = 1;
  mi_api_basis_list_clear();
  mi_api_object_group_begin(0.0);
  for (const miVector& p : mesh.vertices) {
    const miVector scaled{p.x * scale, p.y * scale, p.z * scale};
    mi_api_vector_xyz_add(&scaled);
  }
  for (size_t v = 0; v < mesh.vertices.size(); ++v) mi_api_vertex_add(static_cast<int>(v));
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    mi_api_poly_begin_tag(1, 0);
    for (size_t k = 0; k < 3; ++k) mi_api_poly_index_add(static_cast<int>(mesh.triangles[i + k]));
    mi_api_poly_end();
  }
  mi_api_object_group_end();
  return mi_api_object_end();
}

// The object of one call, 0 with an error message when none can be made.
miTag MakeProxyObject(miState* state, BinaryProxyParams* params) {
  miTag* filenameTag = static_cast<miTag*>(mi_eval(state, &params->object_filename));
  const std::string path = StringValue(*filenameTag);
  if (path.empty()) {
    mi_error("mip_binaryproxy: no object_filename given");
    return 0;
  }
  if (*static_cast<miBoolean*>(mi_eval(state, &params->write_geometry))) {
    mi_error("mip_binaryproxy: \"%s\": writing geometry is not supported", path.c_str());
    return 0;
  }
  float scale = *static_cast<miScalar*>(mi_eval(state, &params->meter_scale));
  if (!std::isfinite(scale) || scale < 0.0f) {
    mi_error("mip_binaryproxy: \"%s\": meter_scale %g is not a scale", path.c_str(), static_cast<double>(scale));
    return 0;
  }
  if (scale == 0.0f) scale = 1.0f;
  mr::BinaryProxyMesh mesh;
  std::string error;
  if (!mr::ReadBinaryProxy(path, mesh, error)) {
    mi_error("mip_binaryproxy: cannot read \"%s\": %s", path.c_str(), error.c_str());
    return 0;
  }
  const miTag object = BuildObject(mesh, scale);
  if (object == 0) mi_error("mip_binaryproxy: \"%s\": the object cannot be built now", path.c_str());
  return object;
}

miBoolean BinaryProxyShader(void* result, miState* state, void* parameters) {
  if (result == nullptr || state == nullptr || state->shader == nullptr || parameters == nullptr) return miFALSE;
  const miTag function = state->shader->tag;
  miTag object = 0;
  bool known = false;
  {
    std::lock_guard lock(Db().mutex);
    auto found = Db().builtInResults.find(function);
    if (found != Db().builtInResults.end()) {
      known = true;
      object = found->second;
    }
  }
  if (!known) {
    object = MakeProxyObject(state, static_cast<BinaryProxyParams*>(parameters));
    std::lock_guard lock(Db().mutex);
    Db().builtInResults[function] = object;
  }
  if (object == 0) return miFALSE;
  return mi_geoshader_add_result(static_cast<miTag*>(result), object);
}

}  // namespace

namespace mr::internal {

miShaderFunction BuiltInShader(const std::string& name) {
  if (name == "mip_binaryproxy") return &BinaryProxyShader;
  return nullptr;
}

}  // namespace mr::internal
